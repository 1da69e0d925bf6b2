/*
 * Types into a visible CentredEdit with synthetic key events, then checks the resulting text and
 * where its pixels fall. Centring is measured on a grabbed picture of the field, so the tests
 * depend on what is drawn and not on an alignment setting. The fixture gives each test a fresh,
 * focused field of 120 x 24.
 */
#include "skin/centred_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <vector>

namespace vermio {
namespace {

// sendEvent delivers at once, so the field has already handled the key when this returns and the
// caller can check the text straight away.
void Type(QWidget& target, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&target, &release);
}

void TypeDigits(QWidget& target, const QString& digits) {
  for (QChar digit : digits) {
    Type(target, static_cast<Qt::Key>(Qt::Key_0 + digit.digitValue()), QString(digit));
  }
}

// Left and right edge of the drawn text, found as the first and last column
// holding a pixel that differs from the field's background.
std::pair<int, int> InkColumns(QWidget& edit) {
  const QImage image = edit.grab().toImage();
  // The corner pixel stands for the background, so nothing else may be drawn there; a frame would
  // break the measurement.
  const QRgb background = image.pixel(0, 0);
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixel(x, y) != background) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

class CenterEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    edit_.setGeometry(0, 0, 120, 24);
    edit_.show();
    edit_.setFocus();
  }

  // The text's centre sits on the field's centre, within rounding.
  void ExpectCentred() {
    // With nothing drawn both columns are -1. The assertion then leaves only this helper, and the
    // calling test goes on.
    const auto [first, last] = InkColumns(edit_);
    ASSERT_GE(first, 0) << "no text drawn";
    EXPECT_GT(first, 20) << "text starts at the left edge";
    // In a field 120 wide the middle of the text must lie between 57 and 63.
    EXPECT_NEAR((first + last) / 2.0, edit_.width() / 2.0, 3.0);
  }

  CentredEdit edit_;
};

TEST_F(CenterEdit, TypedTextStaysCentredUpToTheMaximumLength) {
  edit_.setMaxLength(3);
  EXPECT_FALSE(edit_.hasFrame());

  TypeDigits(edit_, QStringLiteral("1"));
  ExpectCentred();
  const int narrowFirst = InkColumns(edit_).first;
  TypeDigits(edit_, QStringLiteral("23"));
  ExpectCentred();
  EXPECT_LT(InkColumns(edit_).first, narrowFirst) << "longer text grows both ways";

  TypeDigits(edit_, QStringLiteral("4"));
  EXPECT_EQ(edit_.text(), QStringLiteral("123"));
}

TEST_F(CenterEdit, ReadOnlyFieldShowsCentredTextAndTakesNoTyping) {
  edit_.setText(QStringLiteral("Ctrl"));
  edit_.setReadOnly(true);
  TypeDigits(edit_, QStringLiteral("7"));
  Type(edit_, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(edit_.text(), QStringLiteral("Ctrl"));
  ExpectCentred();
}

TEST_F(CenterEdit, KeyPressFilterDecidesWhichTypedCharactersArrive) {
  std::vector<QChar> seen;
  edit_.SetKeyPressFilter([&](CentredEdit& edit, QChar key) {
    EXPECT_EQ(&edit, &edit_);
    seen.push_back(key);
    // Control characters have to pass as well, otherwise Backspace and Return would be filtered
    // out along with the letters.
    return key.isDigit() || key.category() == QChar::Other_Control;
  });
  edit_.setText(QStringLiteral("12"));
  int returns = 0;
  QObject::connect(&edit_, &QLineEdit::returnPressed, [&] { ++returns; });

  Type(edit_, Qt::Key_A, QStringLiteral("a"));
  Type(edit_, Qt::Key_Minus, QStringLiteral("-"));
  TypeDigits(edit_, QStringLiteral("5"));
  Type(edit_, Qt::Key_Backspace, QStringLiteral("\b"));
  Type(edit_, Qt::Key_Return, QStringLiteral("\r"));
  Type(edit_, Qt::Key_Left, QString());  // no character: passes without the filter

  EXPECT_EQ(edit_.text(), QStringLiteral("12"));
  EXPECT_EQ(returns, 1);
  // The cursor stands at 2 after setText, at 3 after the 5, at 2 after Backspace and at 1 after
  // Left. The later "a" is inserted there, giving "1a2".
  EXPECT_EQ(edit_.cursorPosition(), 1);
  EXPECT_EQ(seen, (std::vector<QChar>{u'a', u'-', u'5', u'\b', u'\r'}));

  // Removing the filter lets everything through again.
  edit_.SetKeyPressFilter({});
  Type(edit_, Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(edit_.text(), QStringLiteral("1a2"));
}

TEST_F(CenterEdit, DiscardedCharacterChangesNothing) {
  edit_.SetKeyPressFilter([](CentredEdit&, QChar) { return false; });
  int changes = 0;
  QObject::connect(&edit_, &QLineEdit::textChanged, [&] { ++changes; });
  TypeDigits(edit_, QStringLiteral("9"));
  EXPECT_EQ(edit_.text(), QString());
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace vermio
