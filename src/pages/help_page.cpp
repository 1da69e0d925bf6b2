/*
 * Shows the software and firmware versions and opens the support address in the browser when its
 * element is clicked. The software version is known from construction, while the firmware version
 * is filled in separately through ShowFirmwareVersion.
 */
#include "pages/help_page.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QUrl>

#include "pages/page_context.h"
#include "skin/names/help_names.h"
#include "skin/skin_surface.h"

Q_LOGGING_CATEGORY(lcHelpPage, "vermio.pages.help")

namespace vermio {

namespace {

const QString kSoftwareVersion = QLatin1String(names::help::kSoftwareVersion);
const QString kFirmwareVersion = QLatin1String(names::help::kFirmwareVersion);

// Each row gives an element, its role and its spoken name, with a longer description where one
// helps.
constexpr SkinAccessWords kPageWords[] = {
    {names::help::kSoftwareVersion, SkinRole::StaticText, "Software version"},
    {names::help::kFirmwareVersion, SkinRole::StaticText, "Firmware version"},
    {names::help::kOnline, SkinRole::Button, "Support website", "Opens it in the web browser"},
};

}  // namespace

HelpPage::HelpPage(QString softwareVersion, std::string supportAddress)
    : softwareVersion_(std::move(softwareVersion)), supportAddress_(std::move(supportAddress)) {}

QString HelpPage::SkinFile() const {
  return QString::fromLatin1(names::help::kFile);
}

void HelpPage::SetUpElements(SkinSurface& skin) {
  skin.SetTextStyle(kSoftwareVersion, QString(), -1, 10, kCaptionAccent, kCaptionBold, true, false);
  skin.SetCaption(kSoftwareVersion, softwareVersion_);
  // Only the look is set here; the caption stays open until ShowFirmwareVersion supplies it.
  skin.SetTextStyle(kFirmwareVersion, QString(), -1, 10, kCaptionAccent, kCaptionBold, true, false);
  skin.SetSpokenName(QStringLiteral("Help"));
  skin.SetAccessWords(kPageWords);
}

void HelpPage::ShowFirmwareVersion(SkinSurface& skin, const QString& version) {
  skin.SetCaption(kFirmwareVersion, version);
}

// Built once, inside a member function so that the lambda may call the private OpenSupportAddress.
const ClickTable<HelpPage>& HelpPage::Actions() {
  static const ClickTable<HelpPage> kActions = ClickTable<HelpPage>().On(
      QLatin1String(names::help::kOnline),
      [](HelpPage& page, const ElementClick&) { page.OpenSupportAddress(); });
  return kActions;
}

void HelpPage::OnElementClicked(SkinSurface& skin, SkinElement& button) {
  Actions().Dispatch(*this, skin, button);
}

void HelpPage::OpenSupportAddress() const {
  if (supportAddress_.empty()) {
    return;
  }
  // fromUserInput completes what a person might type: a bare host name gets the http scheme, while
  // an absolute path turns into a file URL, which the scheme test below turns away.
  const QUrl url = QUrl::fromUserInput(QString::fromStdString(supportAddress_));
  // The address comes from the settings file: only a web page is opened,
  // never a local file or a program another scheme would start.
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    qCWarning(lcHelpPage) << "the support address" << url.toDisplayString()
                          << "is not a web address; it is not opened";
    return;
  }
  // A failure to start the browser is only logged; the user sees no message.
  if (!QDesktopServices::openUrl(url)) {
    qCDebug(lcHelpPage) << "could not open" << url;
  }
}

}  // namespace vermio
