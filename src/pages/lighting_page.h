// The lighting page: light on or off, effect and speed, and the light colour
// chosen from the palette, with RGB sliders, the colour panel and its bar, or
// from the user's own colours kept in the custom colour file. Every colour
// change is resolved at once into the light bytes of the device header.
#pragma once

#include <QMetaObject>
#include <QString>
#include <array>
#include <filesystem>

#include "model/colours.h"
#include "model/custom_colours.h"
#include "model/profile_editor.h"
#include "pages/click_table.h"
#include "pages/configuration_page.h"
#include "pages/page_context.h"

class QWidget;

namespace vermio {

class ColourPanel;
class ColourTrackBar;

class LightingPage final : public ConfigurationPage {
 public:
  // The colour panel and its bar are made as hidden children of host and
  // laid over their placeholders whenever the page comes to the front.
  LightingPage(PageContext context, QWidget& host, std::filesystem::path customColourFile);
  ~LightingPage() override;
  LightingPage(const LightingPage&) = delete;
  LightingPage& operator=(const LightingPage&) = delete;

  QString SkinFile() const override;
  void SetUpElements(SkinSurface& skin) override;
  void OnElementClicked(SkinSurface& skin, SkinElement& button) override;
  void HideControls() override;
  void Shown(SkinSurface& skin) override;

  // Takes the colour the panel or the bar reports under the pointer as the
  // custom light colour; ignored while the palette is in use.
  void TakePointedColour(ColourValue colour);

  void ShowWorkingColour(bool full, bool movePanel);
  void ShowLightColour();
  // Light switch, effect speed, effect and colour of the edited profile; the
  // working colour starts again from the profile's.
  void Refresh();

  const ColourChoice& WorkingColour() const { return working_; }
  const CustomColours& UserColours() const { return custom_; }
  ColourPanel& Panel() { return *panel_; }
  ColourTrackBar& Bar() { return *bar_; }

 private:
  static const ClickTable<LightingPage>& Actions();
  static void SetUpAccess(SkinSurface& skin);

  // Loads the user colours and sets up the colour elements, which start
  // afresh each time the page is shown.
  void SetUpColourElements(SkinSurface& page);
  void PlaceColourControls(SkinSurface& page);
  // The working colour becomes the edited profile's light colour, with the
  // user colour that equals it selected.
  void TakeProfileColour(SkinSurface& page);
  // Lays control over the page's element name; false (control hidden) when
  // the element is missing.
  bool PlaceOverElement(SkinSurface& page, const QString& name, QWidget& control);

  void ChooseColourKind(bool custom);
  void ChoosePaletteCell(int cell);
  void ChangeChannel(int channel, int value);
  void AppendToUserColours(SkinSurface& skin);
  void ChooseUserColour(SkinSurface& skin, const QString& name, int slot);
  void SwitchLight(bool on);
  void SetEffectSpeed(int speed);
  void ChooseEffect(int effect);

  ColourChoice LightColour() const;
  // Changes the parts of the light colour the edit names (the editor puts
  // the resolved colour into the device header) and shows it.
  void EditLight(const ColourEdit& edit);
  // The working colour as a whole: mode, palette cell and own colour.
  ColourEdit WholeWorkingColour() const;
  int SelectedUserSlot() const;

  PageContext context_;
  std::filesystem::path customColourFile_;
  ColourPanel* panel_ = nullptr;
  ColourTrackBar* bar_ = nullptr;
  std::array<QMetaObject::Connection, 2> colourReports_;
  ColourChoice working_{};
  CustomColours custom_;
  bool colourElementsReady_ = false;
};

}  // namespace vermio
