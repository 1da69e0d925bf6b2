// Import and export of the whole macro list through the file chooser.
#include <QListWidget>
#include <QMenu>
#include <fstream>

#include "editor_fixture.h"
#include "model/macro_list.h"
#include "skin/names/dialog_names.h"
#include "skin/names/macro_manager_names.h"
#include "test_support/element_name.h"

namespace vermio::macro_test {
namespace {

using testing::Name;

// Puts a scripted file chooser into the editor fixture: a test sets the path to hand out before it
// clicks Import or Export, and afterwards checks which questions were asked.
class ImportExport : public EditorFixture {
 protected:
  // Answer to the next question; left empty, it stands for a cancelled chooser.
  QString chosen;
  std::vector<bool> asked;  // save flag of each question

  // The base SetUp has to come first, since it creates the editor whose library takes the chooser.
  void SetUp() override {
    EditorFixture::SetUp();
    editor->Library().SetFileChooser([this](bool save) {
      asked.push_back(save);
      return chosen;
    });
  }

  std::filesystem::path Path(const char* name) const { return tmp.path() / name; }

  // Binary mode keeps the bytes as given. The temporary stream closes at the end of the statement,
  // so the file is complete on return.
  static void WriteBytes(const std::filesystem::path& path,
                         const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(ImportExport, ExportWritesTheListAndLeavesTheDefaultFileAlone) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("One"));
  chosen = QString::fromStdString(Path("out.qor").string());
  Click(*pageSkin, Name(names::macro_manager::kExport));
  EXPECT_EQ(asked, std::vector<bool>{true});
  // A separate list with another config folder reads the export back, so "One" can come only from
  // out.qor.
  MacroList exported(tmp.path() / "elsewhere");
  ASSERT_TRUE(exported.LoadMacros(true, Path("out.qor")));
  EXPECT_EQ(exported.FindMacro(u"One"), 0);
  // The load succeeds, so a default file is there even though OK was not clicked; its count of 0
  // shows that the export did not put "One" into it.
  MacroList stored(tmp.path() / "config");
  ASSERT_TRUE(stored.LoadMacros(true));
  EXPECT_EQ(stored.Count(), 0) << "only OK writes the default file";
}

TEST_F(ImportExport, ImportReplacesTheListInMemory) {
  {
    // The file to import is written by a list with its own folder, which keeps the editor's config
    // folder out of it.
    MacroList other(tmp.path() / "other");
    ASSERT_FALSE(other.LoadMacros(true)) << "no file yet";
    ASSERT_EQ(other.AddMacro(), 0);
    ASSERT_TRUE(other.RenameMacro(0, u"Imported"));
    ASSERT_EQ(other.AddMacro(), 1);
    ASSERT_TRUE(other.RenameMacro(1, u"Second"));
    ASSERT_TRUE(other.SaveMacros(Path("in.qor")));
  }
  OpenPage();
  NewMacroOnPage(QStringLiteral("Mine"));
  chosen = QString::fromStdString(Path("in.qor").string());
  Click(*pageSkin, Name(names::macro_manager::kImport));
  EXPECT_EQ(asked, std::vector<bool>{false});
  // Two macros, not three: the import drops "Mine" instead of merging. The name list and the macro
  // menu must follow the new list too.
  ASSERT_EQ(editor->Macros().Count(), 2);
  EXPECT_EQ(View().NameList()->count(), 2);
  EXPECT_EQ(View().NameList()->item(0)->text(), QStringLiteral("Imported"));
  EXPECT_EQ(View().MacroMenu()->actions().size(), 2);
  EXPECT_EQ(View().NameList()->currentRow(), -1) << "no imported macro is called Mine";
}

TEST_F(ImportExport, RejectedImportSaysWhyAndChangesNothing) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("Mine"));
  // OK stores "Mine" in the default file, which the last check of this test reads back.
  Click(*pageSkin, Name(names::macro_manager::kOk));
  std::ofstream(Path("bad.qor"), std::ios::binary) << "not a macro file";
  // A whole file claiming 101 macros, with a checksum that matches:
  // 0x8033 + 101 = 0x8098.
  std::vector<std::uint8_t> tooMany(29504, 0);
  // The checksum sits in the last two bytes, low byte first: 0x8098 becomes 98 80. As it matches,
  // the count of 101 is left as the reason to refuse the file.
  tooMany[0] = 101;
  tooMany[29502] = 0x98;
  tooMany[29503] = 0x80;
  WriteBytes(Path("many.qor"), tooMany);
  // An empty list whose checksum should read 33 80.
  WriteBytes(Path("unsealed.qor"), std::vector<std::uint8_t>(29504, 0));
  const struct {
    QString file;
    QString message;  // empty: no message (the chooser was cancelled)
  } kCases[] = {
      {QString::fromStdString(Path("bad.qor").string()),
       QStringLiteral("This is not a macro file: it has 16 bytes, and a macro file has 29504.")},
      {QString::fromStdString(Path("many.qor").string()),
       QStringLiteral(
           "The macro file is damaged: it claims 101 macros, and a file holds at most 100.")},
      {QString::fromStdString(Path("unsealed.qor").string()),
       QStringLiteral("The macro file is damaged: its checksum does not match its contents.")},
      {QString::fromStdString(Path("absent.qor").string()),
       QStringLiteral("The macro file could not be read.")},
      {QString(), QString()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file.toStdString());
    chosen = c.file;
    QString title, message, note;
    // Queued before the click so that it can read and dismiss the message once that is up. With a
    // cancelled chooser there is no message: the callback finds no skin and the strings stay
    // empty. Pump must run it before these captured locals go out of scope.
    QTimer::singleShot(0, hint.get(), [&] {
      if (hint->Skin() == nullptr) {
        return;
      }
      title = hint->windowTitle();
      message = hint->Skin()->FindButton(Name(names::dialog::kMessage))->Caption;
      note = hint->Skin()->FindButton(Name(names::dialog::kMessageNote))->Caption;
      Click(*hint->Skin(), Name(names::dialog::kOk));
    });
    Click(*pageSkin, Name(names::macro_manager::kImport));
    Pump();
    EXPECT_EQ(message, c.message);
    if (!c.message.isEmpty()) {
      EXPECT_EQ(title, QStringLiteral("The macro file was not loaded"));
      EXPECT_TRUE(note.endsWith(QStringLiteral("Nothing was changed."))) << note.toStdString();
    }
    ASSERT_EQ(editor->Macros().Count(), 1);
    EXPECT_EQ(editor->Macros().MacroName(0), u"Mine");
  }
  MacroList stored(tmp.path() / "config");
  ASSERT_TRUE(stored.LoadMacros(true));
  EXPECT_EQ(stored.FindMacro(u"Mine"), 0);
}

}  // namespace
}  // namespace vermio::macro_test
