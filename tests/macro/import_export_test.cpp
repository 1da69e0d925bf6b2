// Import and export of the whole macro list through the file chooser.
#include <QListWidget>
#include <QMenu>
#include <fstream>

#include "editor_fixture.h"
#include "model/macro_list.h"

namespace vermio::macro_test {
namespace {

class ImportExport : public EditorFixture {
 protected:
  QString chosen;
  std::vector<bool> asked;  // save flag of each question

  void SetUp() override {
    EditorFixture::SetUp();
    editor->SetFileChooser([this](bool save) {
      asked.push_back(save);
      return chosen;
    });
  }

  std::filesystem::path Path(const char* name) const { return tmp.path() / name; }
};

TEST_F(ImportExport, ExportWritesTheListAndLeavesTheDefaultFileAlone) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("One"));
  chosen = QString::fromStdString(Path("out.qor").string());
  Click(*pageSkin, QStringLiteral("Export"));
  EXPECT_EQ(asked, std::vector<bool>{true});
  MacroList exported(tmp.path() / "elsewhere");
  ASSERT_TRUE(exported.LoadMacros(true, Path("out.qor")));
  EXPECT_EQ(exported.FindMacro(u"One"), 0);
  MacroList stored(tmp.path() / "config");
  ASSERT_TRUE(stored.LoadMacros(true));
  EXPECT_EQ(stored.Count(), 0) << "only OK writes the default file";
}

TEST_F(ImportExport, ImportReplacesTheListInMemory) {
  {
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
  Click(*pageSkin, QStringLiteral("ImPort"));
  EXPECT_EQ(asked, std::vector<bool>{false});
  ASSERT_EQ(editor->Macros().Count(), 2);
  EXPECT_EQ(editor->NameList()->count(), 2);
  EXPECT_EQ(editor->NameList()->item(0)->text(), QStringLiteral("Imported"));
  EXPECT_EQ(editor->MacroMenu()->actions().size(), 2);
  EXPECT_EQ(editor->NameList()->currentRow(), -1) << "no imported macro is called Mine";
}

TEST_F(ImportExport, DamagedOrCancelledImportChangesNothing) {
  OpenPage();
  NewMacroOnPage(QStringLiteral("Mine"));
  Click(*pageSkin, QStringLiteral("BUTTON_OK"));
  {
    std::ofstream damaged(Path("bad.qor"), std::ios::binary);
    damaged << "not a macro file";
  }
  for (const QString& file : {QString::fromStdString(Path("bad.qor").string()), QString()}) {
    SCOPED_TRACE(file.toStdString());
    chosen = file;
    Click(*pageSkin, QStringLiteral("ImPort"));
    ASSERT_EQ(editor->Macros().Count(), 1);
    EXPECT_EQ(editor->Macros().MacroName(0), u"Mine");
  }
  MacroList stored(tmp.path() / "config");
  ASSERT_TRUE(stored.LoadMacros(true));
  EXPECT_EQ(stored.FindMacro(u"Mine"), 0);
}

}  // namespace
}  // namespace vermio::macro_test
