// get, set, functions, activate and --json of vermio-mousectl without the
// program running: the profile files and the simulated mouse, checked byte by
// byte, and every JSON document against the schema of docs/json.md.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "base/file_io.h"
#include "base/json.h"
#include "test_support/expected_profile.h"
#include "test_support/run_process.h"
#include "test_support/temp_dir.h"

namespace vermio {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::RunProcess;

// --- A schema check for the documents of docs/json.md --------------------------

// One member: its name and the JSON kinds it may have ("integer|string");
// for an array of objects, the members of each item; for an object of
// settings, settings = true.
struct Field {
  std::string name;
  std::string kinds;
  // Left empty, the elements of an array are not looked at, only that the member is an array. That
  // is how plain lists such as dpi-table are described.
  std::vector<Field> items = {};
  // Sends the member to CheckSettings, which accepts a subset of the keys, instead of demanding a
  // fixed list.
  bool settings = false;
};

// Integer and real are separate kinds, so 1.5 does not pass as "integer". A kind missing from the
// table makes at() throw, which fails the test.
std::string KindOf(const JsonValue& v) {
  static const std::map<JsonValue::Kind, std::string> names = {
      {JsonValue::Kind::Null, "null"},       {JsonValue::Kind::Boolean, "boolean"},
      {JsonValue::Kind::Integer, "integer"}, {JsonValue::Kind::Real, "real"},
      {JsonValue::Kind::String, "string"},   {JsonValue::Kind::Array, "array"},
      {JsonValue::Kind::Object, "object"}};
  return names.at(v.GetKind());
}

// Splits the list at each bar and compares whole words: "integer|string" allows "integer" and
// "string", while a plain substring search would also accept "int".
bool KindAllowed(const std::string& kinds, const std::string& kind) {
  std::istringstream in(kinds);
  for (std::string k; std::getline(in, k, '|');) {
    if (k == kind) {
      return true;
    }
  }
  return false;
}

// The settings of a profile: every key once, each of its documented kind.
const std::vector<Field>& SettingsFields() {
  // Built once, on the first call. The order is part of the contract, because CheckSettings walks
  // the list forwards only; a new key has to go where the tool prints it, and the total of 37
  // checked further down has to follow.
  static const std::vector<Field> fields = [] {
    std::vector<Field> f = {{"name", "string"},
                            {"application", "string"},
                            {"report-rate", "integer"},
                            {"dpi.current", "integer"}};
    for (int k = 1; k <= 6; ++k) {
      const std::string stage = "dpi." + std::to_string(k);
      // Stages 1 to 3 have a value, a switch and a colour, in that order; stages 4 to 6 have only
      // the switch. That makes 9 + 3 = 12 keys.
      if (k <= 3) {
        f.push_back({stage, "integer"});
      }
      f.push_back({stage + ".enabled", "boolean"});
      if (k <= 3) {
        // A colour is either the number of a palette entry or a text such as "#00AAFF", hence two
        // kinds.
        f.push_back({stage + ".colour", "integer|string"});
      }
    }
    const std::vector<Field> rest = {{"sensitivity.x", "integer"},
                                     {"sensitivity.y", "integer"},
                                     {"sensitivity.xy", "integer"},
                                     {"sensitivity.separate", "boolean"},
                                     {"light", "boolean"},
                                     {"light.effect", "string"},
                                     {"light.speed", "integer"},
                                     {"light.colour", "integer|string"},
                                     {"pointer.speed", "integer"},
                                     {"pointer.acceleration", "boolean"},
                                     {"pointer.double-click-ms", "integer"},
                                     {"pointer.wheel-lines", "integer"},
                                     {"pointer.wheel-page", "boolean"}};
    f.insert(f.end(), rest.begin(), rest.end());
    for (int b = 1; b <= 8; ++b) {
      f.push_back({"button." + std::to_string(b), "string"});
    }
    return f;
  }();
  return fields;
}

// Declared ahead because the two checks call each other: CheckObject hands settings to
// CheckSettings, which hands the reduced list back.
void CheckObject(const JsonValue& value, const std::vector<Field>& fields, const std::string& at);

// Settings: keys of the list in its order, each of its kind; get with keys
// named prints only those.
void CheckSettings(const JsonValue& value, const std::string& at) {
  const JsonObject* object = value.AsObject();
  // A failed ASSERT leaves only this function, and only a function returning void may use it. The
  // caller carries on after the failure is recorded.
  ASSERT_NE(object, nullptr) << at << " is not an object";
  std::vector<Field> present;
  // Position in the full list, which never moves back. With "light" followed by "name", the search
  // for "name" starts behind "light", runs to the end and fails as out of place.
  std::size_t next = 0;
  for (const JsonMember& member : *object) {
    while (next < SettingsFields().size() && SettingsFields()[next].name != member.first) {
      ++next;
    }
    ASSERT_LT(next, SettingsFields().size()) << at << ": " << member.first << " out of place";
    // Stepping past the key just found makes a second appearance of the same key fail as well.
    present.push_back(SettingsFields()[next++]);
  }
  // The names agree by construction at this point, so this call adds the check of the kinds. An
  // empty object passes.
  CheckObject(value, present, at);
}

// Exactly the members listed, in that order, each of its kind.
void CheckObject(const JsonValue& value, const std::vector<Field>& fields, const std::string& at) {
  const JsonObject* object = value.AsObject();
  ASSERT_NE(object, nullptr) << at << " is not an object";
  // The sizes must agree before the loop, which uses one index for both lists; a missing or
  // surplus member stops here.
  ASSERT_EQ(object->size(), fields.size()) << at;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& field = fields[i];
    const std::string where = at + "." + field.name;
    ASSERT_EQ((*object)[i].first, field.name) << at;
    const JsonValue& member = (*object)[i].second;
    // Has to come before the array is dereferenced below: a field with items is declared as
    // "array" alone, so passing this check means AsArray has something to give.
    ASSERT_TRUE(KindAllowed(field.kinds, KindOf(member))) << where << " is " << KindOf(member);
    if (field.settings) {
      CheckSettings(member, where);
    }
    if (!field.items.empty()) {
      // An empty array passes without its item schema being tried, so a document with no macros
      // says nothing about the members of a macro.
      for (const JsonValue& item : *member.AsArray()) {
        CheckObject(item, field.items, where + "[]");
      }
    }
  }
}

// First member of every schema below, which fixes its place at the front of each document;
// Document checks that its value is 1.
const Field kFormat{"format", "integer"};

// The keys name document shapes rather than commands: the list command has two, one plain and one
// for --verbose. Members are compared in order, so moving one here means moving it in the tool's
// output.
const std::map<std::string, std::vector<Field>>& Schemas() {
  static const std::map<std::string, std::vector<Field>> schemas = {
      {"get", {kFormat, {"profile", "integer"}, {"settings", "object", {}, true}}},
      {"profiles",
       {kFormat,
        {"active", "integer"},
        {"profiles", "array", {{"profile", "integer"}, {"settings", "object", {}, true}}}}},
      {"macros",
       {kFormat,
        {"macros",
         "array",
         {{"number", "integer"}, {"name", "string"}, {"events", "integer"}, {"used", "integer"}}}}},
      {"functions",
       {kFormat,
        {"functions", "array", {{"name", "string"}, {"kind", "string"}, {"menu", "boolean"}}},
        {"forms", "array"}}},
      {"list",
       {kFormat,
        {"interfaces",
         "array",
         {{"path", "string"},
          {"vendor-id", "integer"},
          {"product-id", "integer"},
          {"firmware", "string"}}}}},
      {"list-verbose",
       {kFormat,
        {"nodes",
         "array",
         {{"path", "string"},
          {"vendor-id", "integer"},
          {"product-id", "integer"},
          {"firmware", "string"},
          {"opens", "boolean"},
          {"open-error", "string|null"},
          {"held-open-by", "array"},
          {"udev-set-up", "boolean|null"},
          {"collections",
           "array",
           {{"collection", "integer"},
            {"usage-page", "integer"},
            {"usage", "integer"},
            {"input-report-ids", "array"},
            {"input-report-length", "integer"},
            {"output-report-ids", "array"},
            {"output-report-length", "integer"},
            {"configuration-interface", "boolean"},
            {"not-configuration-because", "string|null"},
            {"claim", "string"}}}}}}},
      {"status",
       {kFormat, {"report-rate", "integer"}, {"dpi.current", "integer"}, {"dpi-table", "array"}}},
      {"read",
       {kFormat,
        {"report-rate", "integer"},
        {"dpi.current", "integer"},
        {"dpi-table", "array"},
        {"light", "boolean"},
        {"light.effect", "string"},
        {"light.speed", "integer"},
        {"light.colour", "string"},
        {"sensitivity.x", "integer"},
        {"sensitivity.y", "integer"},
        {"stages",
         "array",
         {{"stage", "integer"},
          {"enabled", "boolean"},
          {"step", "integer"},
          {"dpi", "integer"},
          {"colour", "string"}}},
        {"buttons", "array", {{"button", "integer"}, {"function", "string"}}}}},
  };
  return schemas;
}

// --- The tool against a home of its own ----------------------------------------

class ScriptingTest : public ::testing::Test {
 protected:
  // Must stay the first member, since the three paths below are built from it while the fixture is
  // constructed.
  TempDir tmp;
  fs::path home = tmp.path() / "home";
  // Every run is a new process, so the state of the simulated mouse passes from one run to the
  // next through this file. Tests also read it directly to see what was written.
  fs::path memory = tmp.path() / "mouse.bin";
  fs::path log = tmp.path() / "commands.log";

  // The input is the path of a file that serves as standard input. The default /dev/null gives an
  // immediate end of input, so a command that reads it cannot wait for a terminal.
  ProcessResult Run(std::vector<std::string> args, const std::string& input = "/dev/null") {
    args.insert(args.begin(), {"--home", home.string()});
    return RunProcess(VERMIO_MOUSECTL, args, input);
  }
  // The same with the simulated mouse.
  ProcessResult RunSim(std::vector<std::string> args) {
    // Inserted in front, and Run then puts --home before these, so the options precede the
    // command. A test can still pass a further option such as --sim-fault as its own first
    // argument.
    args.insert(args.begin(), {"--simulate=" + memory.string(), "--sim-log=" + log.string()});
    return Run(std::move(args));
  }
  std::vector<std::uint8_t> FileBytes(const fs::path& p) {
    return ReadFileBytes(p, 1 << 20).value_or(std::vector<std::uint8_t>{});
  }
  // Takes the number from 1 as the command line does, while the expected-profile helpers take an
  // index from 0: Profile(2) belongs to index 1.
  std::vector<std::uint8_t> Profile(int number) {
    return FileBytes(home / "config" / ("Default" + std::to_string(number) + ".pro"));
  }
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    // A missing log gives an empty list, the same as an empty one. A test that must tell the two
    // apart has to look for the file itself.
    std::istringstream in(ReadFileText(log).value_or(""));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Runs a --json command, checks its document against the schema and
  // returns it.
  JsonValue Document(const std::string& schema, std::vector<std::string> args, bool sim = false) {
    // Goes in before the home and simulation options are added, so it ends up directly ahead of
    // the command.
    args.insert(args.begin(), "--json");
    const ProcessResult r = sim ? RunSim(args) : Run(args);
    // EXPECT is used because ASSERT cannot be used in a function that returns a value; the parse
    // failure below therefore needs its own return.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const JsonParseResult parsed = ParseJson(r.out);
    EXPECT_TRUE(parsed.value) << parsed.error << "\n" << r.out;
    if (!parsed.value) {
      return {};
    }
    // An unknown schema name makes at() throw, so a misspelt name fails the test instead of
    // skipping the check.
    CheckObject(*parsed.value, Schemas().at(schema), schema);
    EXPECT_EQ(*parsed.value->Find("format")->AsInteger(), 1);
    return *parsed.value;
  }
};

TEST_F(ScriptingTest, SetThenGetEveryKindOfValue) {
  ProcessResult r =
      Run({"set", "2", "name=Racing game", "report-rate=1000", "dpi.2=9", "dpi.4.enabled=on",
           "light=off", "light.colour=#00AAFF", "button.5=combo:ctrl+shift+f5", "button.6=Copy"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // Values come back in the tool's own spelling: ctrl+shift+f5 was typed and Ctrl+Shift+F5 is
  // printed. button.7 was never set and shows its default.
  r = Run({"get", "2", "name", "report-rate", "dpi.2", "dpi.4.enabled", "light", "light.colour",
           "button.5", "button.6", "button.7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "name=Racing game\nreport-rate=1000\ndpi.2=9\ndpi.4.enabled=on\nlight=off\n"
            "light.colour=#00AAFF\nbutton.5=combo:Ctrl+Shift+F5\nbutton.6=Copy\n"
            "button.7=Button off\n");
  // Without a profile number, get reads the active profile.
  r = Run({"get", "name"});
  // Still the default name, because the set above went to profile 2 and did not make it active.
  EXPECT_EQ(r.out, "name=Default1\n");
  // profiles shows the labels the window shows.
  r = Run({"profiles"});
  EXPECT_NE(r.out.find("Profile 2: Racing game\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Button 5: Ctrl+Shift+F5\n"), std::string::npos) << r.out;
}

// The bytes of the profile file, written out from the record layout: the
// prepared default profile 2 with the changed fields, the rebuilt header
// checksum and the new record checksum.
TEST_F(ScriptingTest, SetWritesTheProfileFileByteExact) {
  // Bytes that replace those at the offset, counted from the start of the file. The length of the
  // record never changes.
  struct Patch {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
  };
  struct Case {
    std::vector<std::string> assignments;
    std::vector<Patch> patches;
  };
  // Multi-byte values are stored low byte first, so checksum 0xB640 is written 40 B6. The header
  // starts at 9900 with its checksum at 58, which is why the patch at 9955 holds three colour
  // bytes and then B5 92. In the last case the header sum stays because 00 00 FF and 00 FF 00 add
  // up to the same. A changed byte in a new case needs every checksum covering it worked out
  // again.
  const Case cases[] = {
      // Report interval 4 ms; light #123456 as a custom colour (Custom 1, Rgb
      // 0x00563412, palette index 4 kept) and in the header's light bytes;
      // pointer speed 16; header checksum 0x92B5; record checksum 0xB640.
      {{"report-rate=250", "light.colour=#123456", "pointer.speed=16"},
       {{9900, {0x04}},
        {9955, {0x12, 0x34, 0x56, 0xB5, 0x92}},
        {9960, {0x10}},
        {10028, {0x01, 0x12, 0x34, 0x56, 0x00, 0x04}},
        {10038, {0x40, 0xB6}}}},
      // Button 4 becomes a fire click: its slot row and page 3 (at 7340) with
      // the page checksum 0x82F9; record checksum 0xBD73.
      {{"button.4=fire-click:right,50,10"},
       {{2895, {0x02, 0x12, 0x0A, 0x04, 0x02, 0x20, 0x32, 0xC0, 0x02, 0x60, 0x32, 0xC0}},
        {7340, {0x02, 0x12, 0x0A, 0x04, 0x02, 0x20, 0x32, 0xC0, 0x02, 0x60, 0x32, 0xC0}},
        {7340 + 510, {0xF9, 0x82}},
        {10038, {0x73, 0xBD}}}},
      // Stage 2's colour becomes palette entry 11 (green): its colour choice
      // (Custom 0, blue Rgb kept) and its header colour bytes; the header sum
      // stays; record checksum 0xB892.
      {{"dpi.2.colour=11"},
       {{9912, {0x00, 0xFF, 0x00}},
        {9980, {0x00, 0x00, 0x00, 0xFF, 0x00, 0x0B}},
        {10038, {0x92, 0xB8}}}},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh defaults; otherwise the patches of the case before would still
    // be in the file and the comparison would fail.
    fs::remove_all(home);
    std::vector<std::string> args = {"set", "2"};
    args.insert(args.end(), c.assignments.begin(), c.assignments.end());
    const ProcessResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The prepared form is the base because set rebuilds the header even for fields the case does
    // not touch. Index 1 is profile 2.
    std::vector<std::uint8_t> expected = testing::ExpectedPreparedDefaultProfile(1);
    for (const Patch& patch : c.patches) {
      std::copy(patch.bytes.begin(), patch.bytes.end(), expected.begin() + patch.offset);
    }
    EXPECT_EQ(Profile(2), expected) << c.assignments.front();
    // Compared with the plain default, not the prepared one: a set on profile 2 must not even
    // rebuild the header of profile 1.
    EXPECT_EQ(Profile(1), testing::ExpectedDefaultProfile(0)) << "other profiles stay as they were";
  }
}

TEST_F(ScriptingTest, BadKeysValuesAndFilesExitTwoAndChangeNothing) {
  ASSERT_EQ(Run({"profiles"}).exitCode, 0);
  const std::vector<std::uint8_t> before = Profile(1);
  ASSERT_TRUE(
      WriteFileAtomic(tmp.path() / "broken.json", std::string("{\"settings\": {\"light\": 1,}}")));
  ASSERT_TRUE(WriteFileAtomic(tmp.path() / "typed.json",
                              std::string("{\"settings\": {\"light.speed\": [1]}}")));
  ASSERT_TRUE(WriteFileAtomic(tmp.path() / "extra.json",
                              std::string("{\"format\": 1, \"settings\": {}, \"colour\": 1}")));
  ASSERT_TRUE(WriteFileAtomic(tmp.path() / "future.json",
                              std::string("{\"format\": 2, \"settings\": {}}")));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"set", "1", "colour=red"}, "unknown key 'colour'"},
      {{"set", "1", "report-rate=300"}, "report-rate=300: one of 125, 250, 500, 1000"},
      {{"set", "1", "light.speed=2", "light.speed=9"}, "light.speed=9"},
      {{"set", "1", "light.effect=off", "button.1=Nothing"}, "button.1=Nothing"},
      {{"set", "1", "light"}, "'light' is not KEY=VALUE"},
      {{"set", "1"}, "usage: set PROFILE"},
      {{"set", "6", "light=on"}, "'6' is not a profile number"},
      {{"set", "x", "light=on"}, "'x' is not a profile number"},
      {{"set", "1", "--from-json"}, "--from-json needs a file"},
      {{"set", "1", "--from-json", (tmp.path() / "none.json").string()},
       "none.json cannot be read: No such file or directory"},
      {{"set", "1", "--from-json", (tmp.path() / "broken.json").string()}, "line 1, column 26"},
      {{"set", "1", "--from-json", (tmp.path() / "typed.json").string()},
       "a boolean, an integer or a text was expected, not an array"},
      {{"set", "1", "--from-json", (tmp.path() / "extra.json").string()},
       "unknown member \"colour\""},
      {{"set", "1", "--from-json", (tmp.path() / "future.json").string()}, "\"format\" must be 1"},
      {{"get", "1", "colour"}, "unknown key 'colour'"},
      {{"get", "0"}, "'0' is not a profile number"},
      {{"activate", "7"}, "'7' is not a profile number"},
      {{"activate"}, "usage: activate N"},
      {{"--json", "set", "1", "light=on"}, "set prints no JSON"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0] << " " << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(Profile(1), before) << c.message;
  }
}

// --from-json reads regular files of at most 1 MiB, and standard input up to
// as much; anything else is refused at once with what it is, and nothing
// changes. Each run is bounded: a reader that waited on a FIFO or read
// /dev/zero to its end would be killed and fail.
TEST_F(ScriptingTest, FromJsonTakesOnlyRegularFilesOfAtMostAMebibyte) {
  ASSERT_EQ(Run({"profiles"}).exitCode, 0);
  const std::vector<std::uint8_t> before = Profile(1);
  const std::string document = "{\"settings\": {\"light.speed\": 1}}";
  const fs::path folder = tmp.path() / "folder.json";
  fs::create_directory(folder);
  const fs::path fifo = tmp.path() / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path large = tmp.path() / "large.json";
  ASSERT_TRUE(
      WriteFileAtomic(large, document + std::string(1024 * 1024 + 1 - document.size(), ' ')));
  const fs::path mebibyte = tmp.path() / "mebibyte.json";
  ASSERT_TRUE(
      WriteFileAtomic(mebibyte, document + std::string(1024 * 1024 - document.size(), '\n')));
  struct Case {
    std::string file;
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {folder.string(), "/dev/null", "folder.json is a folder, not a file"},
      {"/dev/zero", "/dev/null", "/dev/zero is a device, not a regular file"},
      {fifo.string(), "/dev/null", "fifo.json is a FIFO, not a regular file"},
      {large.string(), "/dev/null", "large.json is larger than 1 MiB (1048577 bytes)"},
      {"-", "/dev/zero", "standard input holds more than 1 MiB"},
      {"-", large.string(), "standard input holds more than 1 MiB"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = RunProcess(
        VERMIO_MOUSECTL, {"--home", home.string(), "set", "1", "--from-json", c.file}, c.input, 10);
    EXPECT_EQ(r.exitCode, 2) << c.file << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("give a file that get --json wrote"), std::string::npos) << r.err;
    EXPECT_EQ(Profile(1), before) << c.file;
  }
  // Exactly 1 MiB is read, from a file and from standard input.
  for (const auto& [file, input] : {std::pair{mebibyte.string(), std::string("/dev/null")},
                                    std::pair{std::string("-"), mebibyte.string()}}) {
    const ProcessResult r = RunProcess(
        VERMIO_MOUSECTL, {"--home", home.string(), "set", "1", "--from-json", file}, input, 10);
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
  EXPECT_EQ(Run({"get", "1", "light.speed"}).out, "light.speed=1\n");
}

TEST_F(ScriptingTest, EveryJsonDocumentMatchesItsSchema) {
  const JsonValue get = Document("get", {"get", "3"});
  // The schema check accepts any ordered subset of the keys, so only this count proves that none
  // is missing: 4 general, 12 for the stages, 13 for sensitivity, light and pointer, and 8
  // buttons.
  EXPECT_EQ(get.Find("settings")->AsObject()->size(), 37u) << "every key";
  EXPECT_EQ(*get.Find("profile")->AsInteger(), 3);
  EXPECT_EQ(*get.Find("settings")->Find("name")->AsString(), "Default3");
  // This colour is a palette number and the next one a custom text, so one document covers both
  // kinds a colour may have.
  EXPECT_EQ(*get.Find("settings")->Find("light.colour")->AsInteger(), 4);
  EXPECT_EQ(*get.Find("settings")->Find("dpi.1.colour")->AsString(), "#00FF00");
  const JsonValue some = Document("get", {"get", "1", "light"});
  EXPECT_EQ(some.Find("settings")->AsObject()->size(), 1u) << "only the keys asked for";

  const JsonValue profiles = Document("profiles", {"profiles"});
  // The document counts profiles from 1, while config.ini stores the same profile as 0.
  EXPECT_EQ(*profiles.Find("active")->AsInteger(), 1);
  EXPECT_EQ(profiles.Find("profiles")->AsArray()->size(), 5u);
  EXPECT_EQ(Document("macros", {"macros"}).Find("macros")->AsArray()->size(), 0u);
  const JsonValue functions = Document("functions", {"functions"});
  EXPECT_EQ(functions.Find("functions")->AsArray()->size(), 59u);
  EXPECT_EQ(functions.Find("forms")->AsArray()->size(), 4u);

  // Puts a known profile into the simulated mouse; the status and read values further down are
  // those of profile 1.
  ASSERT_EQ(RunSim({"apply", "1"}).exitCode, 0);
  const JsonValue list = Document("list", {"list"}, true);
  ASSERT_EQ(list.Find("interfaces")->AsArray()->size(), 1u);
  // The number in the JSON is decimal, 14913 for 0x3A41, the VID that config.ini gets by default.
  EXPECT_EQ(*(*list.Find("interfaces")->AsArray())[0].Find("vendor-id")->AsInteger(), 0x3A41);
  const JsonValue nodes = Document("list-verbose", {"list", "--verbose"}, true);
  // Stops the test if a node is missing, because the next line takes the third one by its
  // position.
  ASSERT_EQ(nodes.Find("nodes")->AsArray()->size(), 3u) << "pointer, keyboard, configuration";
  const JsonValue& config = (*nodes.Find("nodes")->AsArray())[2];
  EXPECT_EQ(*config.Find("path")->AsString(), "sim:config");
  EXPECT_EQ(*(*config.Find("collections")->AsArray())[0].Find("claim")->AsString(), "would-claim");
  const JsonValue status = Document("status", {"status"}, true);
  EXPECT_EQ(*status.Find("report-rate")->AsInteger(), 500);
  EXPECT_EQ(status.Find("dpi-table")->AsArray()->size(), 9u);
  const JsonValue read = Document("read", {"read"}, true);
  // The profile says entry 4, but the mouse is sent the colour itself, so read can only give the
  // text form.
  EXPECT_EQ(*read.Find("light.colour")->AsString(), "#FF9600") << "palette entry 4 as sent";
  // Position 7 counts from 0 and is button 8.
  EXPECT_EQ(*(*read.Find("buttons")->AsArray())[7].Find("function")->AsString(), "DPI Switch");
  EXPECT_EQ(*(*read.Find("stages")->AsArray())[0].Find("dpi")->AsInteger(), 800);
}

TEST_F(ScriptingTest, AnExportedProfileFeedsBackIntoAnother) {
  ASSERT_EQ(Run({"set", "1", "name=Shooter", "dpi.1=7", "light.effect=blink",
                 "button.3=fire-key:Spacebar,20,5", "sensitivity.x=4", "sensitivity.separate=off"})
                .exitCode,
            0);
  // The document names profile 1, yet it is loaded into 4 and 5 below: the number on the command
  // line picks the target, and the exported text goes back unedited.
  const ProcessResult exported = Run({"--json", "get", "1"});
  ASSERT_EQ(exported.exitCode, 0);
  const fs::path file = tmp.path() / "shooter.json";
  ASSERT_TRUE(WriteFileAtomic(file, exported.out));
  ProcessResult r = Run({"set", "4", "--from-json", file.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string settings1 = Run({"get", "1"}).out;
  EXPECT_EQ(Run({"get", "4"}).out, settings1);
  // Equal profiles would also result if both had lost this setting, so its presence is checked by
  // itself.
  EXPECT_NE(settings1.find("sensitivity.separate=off\n"), std::string::npos);
  // The same from standard input, onto a third profile.
  r = Run({"set", "5", "--from-json", "-"}, file.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Run({"get", "5"}).out, settings1);
}

// --- get and set --from-json over every kind of stored slot --------------------

// One button's layer-0 slot written out: the head's bytes from offset 0, then
// the function row's first bytes; everything else zero.
struct HandSlot {
  std::vector<std::uint8_t> head;
  std::vector<std::uint8_t> row;
  std::string form;  // what get prints for it

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> slot(295, 0);
    std::copy(head.begin(), head.end(), slot.begin());
    std::copy(row.begin(), row.end(), slot.begin() + 41);
    return slot;
  }
};

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  std::size_t used = bytes.size();
  while (used > 0 && bytes[used - 1] == 0) --used;
  for (std::size_t i = 0; i < used; ++i) {
    static const char kDigits[] = "0123456789ABCDEF";
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

// The 16-bit sum a profile or macro file ends with: 0x8033 plus every byte
// before it, low byte first.
void StoreFileChecksum(std::vector<std::uint8_t>& file) {
  unsigned sum = 0x8033;
  for (std::size_t i = 0; i + 2 < file.size(); ++i) sum += file[i];
  file[file.size() - 2] = static_cast<std::uint8_t>(sum & 0xFF);
  file[file.size() - 1] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
}

// Slot (b, 0) of a profile record starts at 1084 + 590 b.
constexpr std::size_t SlotOffset(int b) {
  return 1084 + 590 * static_cast<std::size_t>(b);
}

// The macro file: "Jump" (press and release A, repeat count 1, delays
// recorded, fixed delay 20 ms, loop times) and "a<newline>b".
std::vector<std::uint8_t> HandMacroFile(const HandSlot& jump, const HandSlot& newline) {
  std::vector<std::uint8_t> file(29504, 0);
  file[0] = 2;
  const std::vector<std::uint8_t> a = jump.Bytes();
  const std::vector<std::uint8_t> b = newline.Bytes();
  std::copy(a.begin(), a.end(), file.begin() + 2);
  std::copy(b.begin(), b.end(), file.begin() + 2 + 295);
  StoreFileChecksum(file);
  return file;
}

TEST_F(ScriptingTest, GetPrintsFormsThatSetWritesBackByteForByte) {
  const std::string zeroHead(82, '0');
  const HandSlot jump{{'J', 0, 'u', 0, 'm', 0, 'p', 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0,
                       0,   0, 0,   0, 0,   0, 0,   0, 0, 0, 0, 0, 1, 5, 20, 0, 0, 0, 1},
                      {0x08, 0x07, 0x01, 0x02, 0x04, 0x00, 0x04, 0x40},
                      "macro:Jump"};
  const HandSlot newline{{'a', 0, '\n', 0, 'b', 0},
                         {0x08, 0x07, 0x01, 0x01, 0x05, 0x00},
                         "slot:61000A006200" + std::string(70, '0') + "0807010105"};
  // Two profiles of eight buttons each: every kind of row, and those that
  // only the slot form writes back.
  const std::vector<HandSlot> first = {
      // Left Click's caption over other bytes (repeat count 3).
      {{}, {0x00, 0x0D, 0x03, 0x01, 0x01, 0x20}, "slot:" + zeroHead + "000D03010120"},
      // A caption the catalogue does not have.
      {{}, {0x09, 0x63, 0x01, 0x01, 0x01, 0x30}, "slot:" + zeroHead + "096301010130"},
      // A macro without a name, as the mouse's memory would give it.
      {{},
       {0x08, 0x07, 0x01, 0x02, 0x04, 0x00, 0x04, 0x40},
       "slot:" + zeroHead + "0807010204000440"},
      jump,
      // The fire-key template: no key.
      {{}, {0x04, 0x11, 0x00, 0x00, 0x0A, 0xC0}, "slot:" + zeroHead + "041100000AC0"},
      // Ctrl+Shift+F5: choices in head bytes 1 and 2, words 0100 0200 0000 0000 003E.
      {{0, 1, 1, 0, 0},
       {0x03, 0x13, 0x00, 0x05, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x00},
       "combo:Ctrl+Shift+F5"},
      // A pressed 5 times 20 ms apart: 0004 C014 4004 C014.
      {{},
       {0x04, 0x11, 0x05, 0x04, 0x04, 0x00, 0x14, 0xC0, 0x04, 0x40, 0x14, 0xC0},
       "fire-key:A,20,5"},
      // Copy under the head a macro left: the head is not part of the form.
      {{'M', 0}, {0x06, 0x24, 0x00, 0x02, 0x00, 0x01, 0x06, 0x00}, "Copy"},
  };
  const std::vector<HandSlot> second = {
      {{},
       {0x02, 0x12, 0x0A, 0x04, 0x02, 0x20, 0x32, 0xC0, 0x02, 0x60, 0x32, 0xC0},
       "fire-click:right,50,10"},
      {{}, {0x05, 0x1C, 0x00, 0x01, 0xE9, 0x10}, "Volume+"},
      {{}, {0x09, 0x1F, 0x01, 0x01, 0x05, 0x30}, "DPI+"},
      {{}, {0x07, 0x4D, 0x01, 0x00}, "Button off"},
      // F5 with "None" chosen in the editor (head byte 0), Ctrl kept beneath
      // it: no combo: form says that.
      {{1, 1},
       {0x03, 0x13, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x00},
       "slot:0101" + std::string(78, '0') + "03130005" + std::string(16, '0') + "3E"},
      newline,
      {{}, {0x09, 0x38, 0x01, 0x01, 0x07, 0x30}, "Shift"},
      {{}, {0x00, 0x0D, 0x00, 0x01, 0x01, 0x20}, "Left Click"},
  };
  ASSERT_EQ(Run({"profiles"}).exitCode, 0);
  ASSERT_TRUE(WriteFileAtomic(home / "config" / "macro.qor", HandMacroFile(jump, newline)));
  for (const auto& [source, target, slots] :
       {std::tuple{2, 3, &first}, std::tuple{4, 5, &second}}) {
    std::vector<std::uint8_t> file = testing::ExpectedDefaultProfile(source - 1);
    for (int b = 0; b < 8; ++b) {
      const std::vector<std::uint8_t> slot = (*slots)[static_cast<std::size_t>(b)].Bytes();
      std::copy(slot.begin(), slot.end(), file.begin() + SlotOffset(b));
    }
    StoreFileChecksum(file);
    ASSERT_TRUE(
        WriteFileAtomic(home / "config" / ("Default" + std::to_string(source) + ".pro"), file));

    std::vector<std::string> args = {"get", std::to_string(source)};
    std::string expected;
    for (int b = 0; b < 8; ++b) {
      args.push_back("button." + std::to_string(b + 1));
      expected += "button." + std::to_string(b + 1) + "=" +
                  (*slots)[static_cast<std::size_t>(b)].form + "\n";
    }
    EXPECT_EQ(Run(args).out, expected) << "profile " << source;

    const ProcessResult exported = Run({"--json", "get", std::to_string(source)});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const fs::path json = tmp.path() / "profile.json";
    ASSERT_TRUE(WriteFileAtomic(json, exported.out));
    const ProcessResult set = Run({"set", std::to_string(target), "--from-json", json.string()});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const std::vector<std::uint8_t> written = Profile(target);
    ASSERT_EQ(written.size(), 10040u);
    for (int b = 0; b < 8; ++b) {
      const HandSlot& hand = (*slots)[static_cast<std::size_t>(b)];
      // A catalogue function keeps the target's own (empty) head.
      std::vector<std::uint8_t> slot = hand.Bytes();
      if (hand.form == "Copy") std::fill(slot.begin(), slot.begin() + 41, 0);
      EXPECT_EQ(Hex(std::vector<std::uint8_t>(written.begin() + SlotOffset(b),
                                              written.begin() + SlotOffset(b) + 295)),
                Hex(slot))
          << "profile " << target << ", button " << b + 1;
      // The mouse's page of the button holds the same row.
      const std::size_t page = 5804 + 512 * static_cast<std::size_t>(b);
      EXPECT_TRUE(std::equal(slot.begin() + 41, slot.end(), written.begin() + page))
          << "page " << b + 1;
    }
    EXPECT_EQ(Run({"get", std::to_string(target)}).out, Run({"get", std::to_string(source)}).out);
  }
}

TEST_F(ScriptingTest, FunctionsListsTheCatalogueAndTheForms) {
  const ProcessResult r = Run({"functions"});
  ASSERT_EQ(r.exitCode, 0);
  // Position 0 makes this a test of the first line. The spaces before the line break are the
  // padding of the second column.
  EXPECT_EQ(r.out.rfind("Left Click               mouse     \n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Shift                    device     (not in the window's menu)\n"),
            std::string::npos);
  // The leading line break shows that the form starts a line of its own.
  EXPECT_NE(r.out.find("\nfire-key:KEY,SPEED,TIMES\n"), std::string::npos);
}

// Without the program the tool writes the mouse itself: a change of the
// active profile at once, activate like apply.
TEST_F(ScriptingTest, TheActiveProfileReachesTheSimulatedMouse) {
  // The mouse must already hold profile 1, so that the following set has only the changed header
  // to send.
  ASSERT_EQ(RunSim({"apply", "1"}).exitCode, 0);
  ProcessResult r = RunSim({"set", "1", "report-rate=250"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines = LogLines();
  // The 77 lines account for the set run alone; nothing of the apply before it is left in the log.
  ASSERT_EQ(lines.size(), 73u + 4u) << "the connection's read, then the header";
  // The 60 header bytes go out as 59 and 1: 0xBE00 + 59 is 0xBE3B, where the second piece begins.
  EXPECT_EQ((std::vector<std::string>(lines.end() - 4, lines.end())),
            (std::vector<std::string>{"2 0000 0", "5 BE00 59", "5 BE3B 1", "7 0000 0"}));
  std::vector<std::uint8_t> header(testing::kExpectedPreparedDefaultHeader.begin(),
                                   testing::kExpectedPreparedDefaultHeader.end());
  // The report interval in milliseconds: 4 for 250 Hz, where the default 2 means 500 Hz. The
  // header sum therefore grows by 2, and only its low byte at offset 58 changes.
  header[0] = 0x04;
  header[58] = 0xAE;  // 0x93AC + 2
  std::vector<std::uint8_t> mouse = FileBytes(memory);
  ASSERT_EQ(mouse.size(), 4156u);
  EXPECT_EQ(std::vector<std::uint8_t>(mouse.begin(), mouse.begin() + 60), header);

  // A profile that is not active is only saved.
  fs::remove(log);
  r = RunSim({"set", "3", "light=off"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::exists(log)) << "the mouse was not opened";

  r = RunSim({"activate", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Profile 3 (Default3) written to the mouse.\n");
  mouse = FileBytes(memory);
  // Differs from the 4 written earlier for profile 1, so the new header really reached the mouse.
  // The light byte below comes from the set that had only been saved.
  EXPECT_EQ(mouse[0], 0x02) << "profile 3 runs at 500 Hz";
  EXPECT_EQ(mouse[4], 0x00) << "and has its light off";
  // The stored index 2 is profile 3, counted from 0.
  EXPECT_EQ(ReadFileText(home / "config.ini"),
            "[Setting]\r\nVID=3A41\r\nPID=5234\r\nCurrentProfile=2\r\n");

  // Without a mouse, activate fails and changes nothing.
  r = RunSim({"--sim-fault=unplug:1", "activate", "2"});
  EXPECT_EQ(r.exitCode, 1);
  // The index still names profile 3, so the new choice must not be stored before the mouse has
  // been written successfully.
  EXPECT_EQ(ReadFileText(home / "config.ini"),
            "[Setting]\r\nVID=3A41\r\nPID=5234\r\nCurrentProfile=2\r\n");
}

}  // namespace
}  // namespace vermio
