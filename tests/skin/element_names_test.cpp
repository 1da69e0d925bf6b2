// The names headers (skin/names/) against the default skin set the build
// writes: every name a header lists is an element of the skin file it
// describes, read the way the program reads it, and every skin file of the
// set is described.
#include <gtest/gtest.h>

#include <QDir>
#include <set>
#include <string>
#include <vector>

#include "skin/names/skin_set_names.h"
#include "skin/skin_files.h"
#include "skin/skin_log_capture.h"
#include "skin/skin_test_folder.h"

namespace vermio {
namespace {

using skin_test::SkinFolder;
using skin_test::SkinLogCapture;

const QString kDefaultSkins = QStringLiteral(VERMIO_DATA_FOLDER "/skins/");

// The names of the list that no element of folder + file.file carries.
std::vector<std::string> MissingNames(const QString& folder, const names::SkinFileNames& file) {
  const SkinDescription description = LoadSkinDescription(folder, QString::fromLatin1(file.file));
  std::set<std::string> elements;
  for (const ElementLine& line : description.Elements) {
    elements.insert(line.Name);
  }
  std::vector<std::string> missing;
  for (const std::string& name : file.names) {
    if (elements.count(name) == 0) {
      missing.push_back(name);
    }
  }
  return missing;
}

TEST(ElementNames, EveryListedNameIsAnElementOfItsDefaultSkin) {
  const std::vector<names::SkinFileNames> files = names::SkinSetNames();
  ASSERT_FALSE(files.empty());
  for (const names::SkinFileNames& file : files) {
    SCOPED_TRACE(file.file);
    ASSERT_FALSE(file.names.empty());
    // Two constants spelt alike would leave the name meant by one unchecked.
    EXPECT_EQ(std::set<std::string>(file.names.begin(), file.names.end()).size(), file.names.size())
        << "a name is listed twice";
    EXPECT_EQ(MissingNames(kDefaultSkins, file), std::vector<std::string>{});
  }
}

TEST(ElementNames, EverySkinFileOfTheDefaultSetIsDescribed) {
  std::set<QString> described;
  for (const names::SkinFileNames& file : names::SkinSetNames()) {
    EXPECT_TRUE(described.insert(QString::fromLatin1(file.file)).second)
        << file.file << " is listed twice";
  }
  const QStringList written =
      QDir(kDefaultSkins).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(written.isEmpty()) << "no skin files in " << kDefaultSkins.toStdString();
  for (const QString& file : written) {
    EXPECT_EQ(described.count(file), 1u) << file.toStdString() << " has no names header";
  }
}

// The check itself: a skin that misses a name, spells one in another case
// or with a trailing blank, or is not there at all, is caught.
TEST(ElementNames, ASkinWithoutANameIsCaught) {
  SkinFolder folder;
  folder.WriteSkin("skin_test.ini",
                   {"BUTTON_OK,0,0,10,10", "button_cancel,0,20,10,10", "BUTTON_EXIT ,0,40,10,10"});
  const names::SkinFileNames question{"skin_test.ini", names::dialog::QuestionNames()};
  EXPECT_EQ(MissingNames(folder.Path(), question),
            (std::vector<std::string>{names::dialog::kCancel, names::dialog::kExit}));
  const names::SkinFileNames absent{"skin_absent.ini", names::dialog::NoticeNames()};
  SkinLogCapture log;  // the missing file is logged
  EXPECT_EQ(MissingNames(folder.Path(), absent), std::vector<std::string>{names::dialog::kOk});
}

}  // namespace
}  // namespace vermio
