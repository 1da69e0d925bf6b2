// The lighting page: light on or off, effect and speed, and the light colour
// chosen from the palette, with RGB sliders, the colour panel and its bar, or
// from the user's own colours kept in the custom colour file. Every colour
// change is resolved at once into the light bytes of the device header.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "model/colours.h"
#include "model/custom_colours.h"
#include "pages/page_context.h"

class QWidget;

namespace vermio {

struct SkinElement;
class ColourPanel;
class ColourTrackBar;

class LightingPage {
 public:
  struct Controls {
    ColourPanel* panel = nullptr;
    ColourTrackBar* bar = nullptr;
    // Lays a control of the main window over an element of this page; false
    // (control hidden) when the element is missing.
    std::function<bool(const QString& element, QWidget& control)> placeOverElement;
    // Hides the main window's controls that may still lie over the page.
    std::function<void()> hideOtherControls;
  };

  LightingPage(PageContext context, Controls controls, std::filesystem::path customColourFile);

  // Runs each time the page comes to the front.
  void SetupLightingPage();
  void Click(SkinSurface& skin, SkinElement& button);
  // The panel's and the bar's report of the colour under the pointer.
  void OnMouseColor(ColourValue colour);

  void ShowWorkingColour(bool full, bool movePanel);
  void ShowLightColour();
  // Light switch, effect speed and effect of the edited profile.
  void Refresh();

  const ColourChoice& WorkingColour() const { return working_; }
  const CustomColours& UserColours() const { return custom_; }

 private:
  ColourChoice LightColour() const;
  void SetLightColour(const ColourChoice& choice);
  // Resolves the light colour into the device header and shows it.
  void CommonTail();
  int SelectedUserSlot() const;

  PageContext context_;
  Controls controls_;
  std::filesystem::path customColourFile_;
  ColourChoice working_{};
  CustomColours custom_;
};

}  // namespace vermio
