// The help page: the program's and the mouse's version numbers, and a link
// to the maker's support address.
#pragma once

#include <QString>
#include <string>

#include "pages/click_table.h"
#include "pages/configuration_page.h"

namespace vermio {

class HelpPage final : public ConfigurationPage {
 public:
  // softwareVersion is shown as is; an empty supportAddress leaves "Online"
  // without effect.
  HelpPage(QString softwareVersion, std::string supportAddress);

  QString SkinFile() const override;
  void SetUpElements(SkinSurface& skin) override;
  void OnElementClicked(SkinSurface& skin, SkinElement& button) override;

  // Shows the version the connected mouse reported.
  static void ShowFirmwareVersion(SkinSurface& skin, const QString& version);

 private:
  static const ClickTable<HelpPage>& Actions();
  void OpenSupportAddress() const;

  QString softwareVersion_;
  std::string supportAddress_;
};

}  // namespace vermio
