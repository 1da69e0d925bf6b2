#include "model/keys.h"

#include <gtest/gtest.h>

#include <map>

namespace vermio {
namespace {

// A layout that knows only the scan codes it is given.
class FixedLayout final : public KeyboardLayout {
 public:
  explicit FixedLayout(std::map<std::uint32_t, std::uint32_t> scanCodes)
      : scanCodes_(std::move(scanCodes)) {}
  std::uint32_t ScanCodeOfVirtualKey(std::uint32_t vk) const override {
    const auto it = scanCodes_.find(vk);
    return it == scanCodes_.end() ? 0 : it->second;
  }

 private:
  std::map<std::uint32_t, std::uint32_t> scanCodes_;
};

TEST(KeyNames, CodesNameTheirKeys) {
  struct Case {
    std::uint16_t code;
    const char* name;
  };
  const Case cases[] = {
      {0x2C, "Spacebar"},   {0x4C, "Delete"},    {0x27, "0"},          {0x26, "9"},
      {0x04, "A"},          {0x1D, "Z"},         {0x62, "NPAD 0"},     {0x5C, "NPAD 4"},
      {0x3E, "F5"},         {0x73, "F24"},       {0xE4, "R-CTRL"},     {0x33, ";:"},
      {0x35, "`~"},         {0x31, "\\|"},       {0x64, "\\|"},        {0x34, "'\""},
      {0x58, "NPAD Enter"}, {0x80E9, "Volume+"}, {0x8224, "WWW Back"}, {0x8192, "Calculator"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyNameOfCode(c.code), std::optional<std::string>(c.name)) << std::hex << c.code;
  }
}

TEST(KeyNames, CodesWithoutAKeyHaveNoName) {
  EXPECT_EQ(KeyNameOfCode(0), std::nullopt);
  EXPECT_EQ(KeyNameOfCode(0x01), std::nullopt);
  // A consumer usage differs from the keyboard usage with the same number.
  EXPECT_EQ(KeyNameOfCode(0x00E9), std::nullopt);
  EXPECT_EQ(KeyNameOfCode(0x802C), std::nullopt);
}

TEST(KeyNames, WordsOfKeyboardAndConsumerCodes) {
  EXPECT_EQ(KeyPressWord(0x2C), 0x002C);
  EXPECT_EQ(KeyReleaseWord(0x2C), 0x402C);
  EXPECT_EQ(KeyPressWord(0x80E9), 0x10E9);
  EXPECT_EQ(KeyReleaseWord(0x80E9), 0x50E9);
  EXPECT_EQ(KeyPressWord(0x8224), 0x1224);
  EXPECT_EQ(KeyCodeOfWord(0x50E9), 0x80E9);
  EXPECT_EQ(KeyCodeOfWord(0x402C), 0x2C);
  // Modifier-only and mouse words are not consumer words.
  EXPECT_EQ(KeyCodeOfWord(0x0100), 0x100);
  EXPECT_EQ(KeyCodeOfWord(0x2001), 0x001);
}

TEST(IdentifyKey, UsesTheLayoutForTheCodeAndTheVirtualKeyForTheName) {
  // Scan code 0x4B is the keypad-4 position, shared with the grey Left arrow.
  const FixedLayout layout({{0x25, 0x4B}, {0x11, 0x1D}});
  const KeyIdentity keypad = IdentifyKey(0x25, false, layout);
  EXPECT_EQ(keypad.name, "NPAD 4");
  EXPECT_EQ(keypad.code, 0x5C);
  const KeyIdentity grey = IdentifyKey(0x25, true, layout);
  EXPECT_EQ(grey.name, "Left");
  EXPECT_EQ(grey.code, 0x50);
  const KeyIdentity rightCtrl = IdentifyKey(0x11, true, layout);
  EXPECT_EQ(rightCtrl.name, "R-CTRL");
  EXPECT_EQ(rightCtrl.code, 0xE4);
}

TEST(IdentifyKey, KeyUnknownToTheLayoutKeepsItsOwnRow) {
  const FixedLayout empty({});
  const KeyIdentity a = IdentifyKey(0x41, false, empty);
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.code, 0x04);
  // Without the layout's help the neutral Ctrl cannot be told apart: no code.
  EXPECT_EQ(IdentifyKey(0x11, false, empty).code, 0);
  EXPECT_EQ(IdentifyKey(0x100, false, empty).code, 0);
  EXPECT_EQ(IdentifyKey(0x100, false, empty).name, "");
}

}  // namespace
}  // namespace vermio
