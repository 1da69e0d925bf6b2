// The commands that talk to the mouse: list, status, read, apply and activate,
// each either through the running program or, without one, over the tool's
// own device link.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/file_io.h"
#include "base/log.h"
#include "cli/json_documents.h"
#include "cli/mousectl.h"
#include "cli/own_session.h"
#include "device/device_link.h"
#include "device/write_outcome.h"
#include "model/button_function.h"
#include "model/button_label.h"
#include "model/captions.h"
#include "model/device_header.h"
#include "model/profile_files.h"
#include "model/profile_keys.h"
#include "model/setting_ranges.h"

namespace vermio {

namespace {

// A write that did not reach the mouse or the profile files: the plain
// message, then the failed command.
int WriteFailed(const WriteOutcome& outcome, const char* what) {
  // The mouse took the write: what failed is the save of the files.
  std::fprintf(stderr, "vermio-mousectl: %s failed: %s\n",
               outcome.MouseWritten() ? "saving the profile files" : what,
               WriteOutcomeMessage(outcome, WriteAgain::ByCommand).Text().c_str());
  // The detail goes on a line of its own, with the tool's name again, and an empty one prints
  // nothing rather than a bare prefix. What failed is already said by the line above.
  if (!outcome.detail.empty()) {
    std::fprintf(stderr, "vermio-mousectl: %s\n", outcome.detail.c_str());
  }
  return kExitFailure;
}

// A request of the tool's own session that failed: a write in its two lines,
// anything else in its message.
int OwnRequestFailed(const RequestOutcome& outcome, const char* what) {
  // Both tests are needed: a request can fail before any write was tried, and then there is no
  // write outcome to describe. A write that is present and succeeded is not the cause either, so
  // that case takes the general message too.
  if (outcome.write && !outcome.write->Succeeded()) {
    return WriteFailed(*outcome.write, what);
  }
  return RequestFailed(outcome);
}

// Keeps the order of the table, since other members refer to it by position: "step" 1 in the
// output of read is the first entry here.
JsonArray DpiTableJson(const MouseStatus& status) {
  JsonArray table;
  for (const int dpi : status.dpiTable) {
    table.emplace_back(dpi);
  }
  return table;
}

// The text form of the status, used alone by the status command and as the head of the memory
// summary. A report rate for which no interval is known prints as 0 ms instead of failing the
// command.
void PrintStatus(const MouseStatus& status) {
  std::printf("Report rate: %d Hz (interval %u ms)\n", status.reportRate,
              IntervalOfReportRate(status.reportRate).value_or(0));
  std::printf("DPI stage: %d\n", status.dpiStage);
  std::printf("DPI table:");
  for (const int dpi : status.dpiTable) {
    std::printf(" %d", dpi);
  }
  std::printf("\n");
}

// Both routes of the status command, through the running program and over an own session, end
// here, so their output has the same form.
void PrintStatusOrJson(const Context& context, const MouseStatus& status) {
  if (!context.options.json) {
    PrintStatus(status);
    return;
  }
  PrintJson(Document({{"report-rate", JsonValue(status.reportRate)},
                      {"dpi.current", JsonValue(status.dpiStage)},
                      {"dpi-table", JsonValue(DpiTableJson(status))}}));
}

// A row as the mouse holds it inside an otherwise empty slot: the slot head
// stays on the computer, so a macro has no name here.
SlotRecord SlotOfRow(ConstBytes row) {
  // The braces zero the whole record first; the copy then fills just the row part. The copy runs
  // for as many bytes as the row has and checks nothing, so the row must not be longer than the
  // row part of a slot.
  SlotRecord slot{};
  std::copy(row.begin(), row.end(), SlotRow(Bytes(slot)).begin());
  return slot;
}

// Asks for the label a slot would give and falls back on the caption that belongs to the row when
// that is empty, so a button line still says what the row does.
std::string RowLabel(ConstBytes row) {
  const SlotRecord slot = SlotOfRow(row);
  std::string label = ButtonLabel(slot);
  return label.empty() ? CaptionText(RowCaptionIndex(row)) : label;
}

// Bytes are taken in the order 0, 1, 2 with two upper-case digits each: 255, 128, 0 gives
// "#FF8000".
std::string ColourText(const DeviceColour& c) {
  return Format("#%02X%02X%02X", c[0], c[1], c[2]);
}

// The text form of read. The DPI values come from the status and the rest from the memory, so both
// must have been read from the same mouse before this is called.
void PrintMemorySummary(const MouseStatus& status, const DeviceMemory& memory) {
  const ConstBytes header = memory.header;
  PrintStatus(status);
  const DeviceColour light = LightColourBytes(header);
  std::printf("Light: %s, effect %u, speed %u, colour %02X %02X %02X\n",
              LightOn(header) ? "on" : "off", LightEffect(header), LightSpeed(header), light[0],
              light[1], light[2]);
  std::printf("Sensitivity: X %u, Y %u\n", SensitivityX(header), SensitivityY(header));
  for (int k = 0; k < kDpiStageCount; ++k) {
    const DpiStage stage = ReadDpiStage(header, k);
    // A stage holds a code, not a DPI number. The code is turned into a zero-based position, and
    // the table of the status gives the number there: position 0 prints the table's first entry.
    const int dpi = status.dpiTable[static_cast<std::size_t>(PositionOfDpiCode(stage.code))];
    std::printf("  Stage %d: %s, %d DPI, colour %02X %02X %02X\n", k + 1,
                stage.enabled ? "on" : "off", dpi, stage.colour[0], stage.colour[1],
                stage.colour[2]);
  }
  for (int b = 0; b < kButtonCount; ++b) {
    // Each button has a page of its own in the button area, and its row 0 is the one that is
    // labelled. Pages count from 0, the printed buttons from 1.
    const ConstBytes row = PageRow(DevicePage(memory.buttons, b), 0);
    std::printf("  Button %d: %s\n", b + 1, RowLabel(row).c_str());
  }
}

// Adds "stages" to the members it is given and hands them back. They are taken by value so that
// the caller can move its list in and out without a copy.
JsonObject MemoryStages(const MouseStatus& status, ConstBytes header, JsonObject members) {
  JsonArray stages;
  for (int k = 0; k < kDpiStageCount; ++k) {
    const DpiStage stage = ReadDpiStage(header, k);
    // The position counts from 0 and is used as such to index the DPI table; "step" in the output
    // is one more. Position 4 gives "step" 5 and the table's fifth entry.
    const int step = PositionOfDpiCode(stage.code);
    stages.push_back(JsonObject{{"stage", JsonValue(k + 1)},
                                {"enabled", JsonValue(stage.enabled)},
                                {"step", JsonValue(step + 1)},
                                {"dpi", JsonValue(status.dpiTable[static_cast<std::size_t>(step)])},
                                {"colour", JsonValue(ColourText(stage.colour))}});
  }
  members.emplace_back("stages", JsonValue(std::move(stages)));
  return members;
}

// The JSON form of read: the same three status members as the status command prints, then the
// light, the sensitivity, the stages and the buttons, in the order in which they are added.
void PrintMemoryJson(const MouseStatus& status, const DeviceMemory& memory) {
  const ConstBytes header = memory.header;
  // Kept in a variable because it is compared with the count of names before it indexes them. A
  // number beyond the names is written as its decimal digits, still as a text, so "light.effect"
  // does not change its JSON type.
  const std::uint8_t effect = LightEffect(header);
  JsonObject members = {
      {"report-rate", JsonValue(status.reportRate)},
      {"dpi.current", JsonValue(status.dpiStage)},
      {"dpi-table", JsonValue(DpiTableJson(status))},
      {"light", JsonValue(LightOn(header))},
      {"light.effect", JsonValue(effect < kLightEffectCount ? std::string(kLightEffectNames[effect])
                                                            : std::to_string(effect))},
      {"light.speed", JsonValue(int{LightSpeed(header)})},
      {"light.colour", JsonValue(ColourText(LightColourBytes(header)))},
      {"sensitivity.x", JsonValue(int{SensitivityX(header)})},
      {"sensitivity.y", JsonValue(int{SensitivityY(header)})}};
  // The list is moved into the parameter and the result assigned back, so it is whole again before
  // "buttons" is added below.
  members = MemoryStages(status, header, std::move(members));
  JsonArray buttons;
  for (int b = 0; b < kButtonCount; ++b) {
    // ButtonFunctionText works on a slot, not on a bare row, so the row is first put into an empty
    // slot as for the label in the text form.
    const SlotRecord slot = SlotOfRow(PageRow(DevicePage(memory.buttons, b), 0));
    buttons.push_back(JsonObject{{"button", JsonValue(b + 1)},
                                 {"function", JsonValue(ButtonFunctionText(slot))}});
  }
  members.emplace_back("buttons", JsonValue(std::move(buttons)));
  PrintJson(Document(std::move(members)));
}

// The readable output comes first and the raw file second. When the file cannot be written, the
// output has already been printed and only the exit code and the message tell of the failure.
int PrintMemory(const Context& context, const MouseStatus& status, const DeviceMemory& memory,
                const std::string& rawFile) {
  if (context.options.json) {
    PrintMemoryJson(status, memory);
  } else {
    PrintMemorySummary(status, memory);
  }
  if (rawFile.empty()) {
    return kExitOk;
  }
  // The raw file is the header followed directly by the button area, with nothing between them.
  // That is the same layout as the image the running program answers with, which
  // ReadThroughProgram splits at the same place.
  std::vector<std::uint8_t> image(memory.header.begin(), memory.header.end());
  image.insert(image.end(), memory.buttons.begin(), memory.buttons.end());
  if (!WriteFileAtomic(rawFile, image)) {
    return Complain(kExitFailure, "cannot write " + rawFile);
  }
  return kExitOk;
}

// read through the program: its status for the DPI table, then the memory.
int ReadThroughProgram(const Context& context, ProgramClient& program, const std::string& rawFile) {
  // The memory holds DPI codes but not the table that gives them numbers, so the status has to be
  // fetched as well. A failure of either call ends the command before anything is printed.
  MouseStatus status;
  if (const BusOutcome outcome = program.GetStatus(status); !outcome.Ok()) {
    return ExitOfOutcome(outcome);
  }
  std::vector<std::uint8_t> memory;
  if (const BusOutcome outcome = program.ReadMemory(memory); !outcome.Ok()) {
    return ExitOfOutcome(outcome);
  }
  // Must stay ahead of the copies: they write into the two parts of DeviceMemory without any check
  // of their own, and a shorter image would make the first iterator run past its end.
  if (memory.size() != kDeviceHeaderSize + kDeviceButtonAreaSize) {
    return Complain(kExitFailure, "the program answered with a memory image of the wrong size");
  }
  DeviceMemory image;
  // The first kDeviceHeaderSize bytes are the header and all that follow are the button area,
  // which the size check has fixed at kDeviceButtonAreaSize bytes.
  std::copy(memory.begin(), memory.begin() + kDeviceHeaderSize, image.header.begin());
  std::copy(memory.begin() + kDeviceHeaderSize, memory.end(), image.buttons.begin());
  return PrintMemory(context, status, image, rawFile);
}

// Finding nothing is not an error here: JSON gets an empty "interfaces" list, and the text form
// says so in a sentence naming the ids that were looked for.
void PrintInterfaces(const Context& context, const std::vector<HidDeviceInfo>& found) {
  if (context.options.json) {
    JsonArray list;
    for (const HidDeviceInfo& info : found) {
      list.push_back(JsonObject{{"path", JsonValue(info.path)},
                                {"vendor-id", JsonValue(int{info.vendorId})},
                                {"product-id", JsonValue(int{info.productId})},
                                {"firmware", JsonValue(FirmwareVersionText(info.version))}});
    }
    PrintJson(Document({{"interfaces", JsonValue(std::move(list))}}));
    return;
  }
  for (const HidDeviceInfo& info : found) {
    std::printf("%s %04X:%04X firmware %s\n", info.path.c_str(), info.vendorId, info.productId,
                FirmwareVersionText(info.version).c_str());
  }
  if (found.empty()) {
    std::printf("No mouse configuration interface %04X:%04X found.\n", context.settings.vid,
                context.settings.pid);
  }
}

// list --verbose: every node of the mouse with what a bug report needs.

// How the program stands to one configuration interface.
enum class Claim { None, RunningProgram, WouldClaim, LeftAlone };

// One HID collection of a node. The claim stays None exactly where a mismatch is set, once
// ListMouseNodes has made its second pass.
struct CollectionListing {
  HidDeviceInfo info;
  std::optional<std::string> mismatch;  // why it is not the configuration interface
  Claim claim = Claim::None;
};

// One device node with its collections. The ids, the version and the access belong to the node as
// a whole and are taken when its first collection is met.
struct NodeListing {
  std::string path;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t version = 0;
  HidNodeAccess access;
  std::vector<CollectionListing> collections;
};

// The nodes of the mouse in list order. The first configuration interface
// that opens is the one the program claims (or has claimed, when it runs).
std::vector<NodeListing> ListMouseNodes(HidController& controller, MouseIds ids,
                                        const std::string& runningProgramClaim) {
  std::vector<NodeListing> nodes;
  for (const HidDeviceHandle& device : controller.Devices()) {
    const HidDeviceInfo& info = device->Info();
    if (info.vendorId != ids.vid || info.productId != ids.pid) {
      continue;
    }
    // Collections are grouped by comparing with the last node only, so those of one path must
    // follow each other in the controller's list; otherwise the path would appear as two nodes. It
    // also means that access is probed once for each group and not for each collection.
    if (nodes.empty() || nodes.back().path != info.path) {
      nodes.push_back({info.path,
                       info.vendorId,
                       info.productId,
                       info.version,
                       controller.ProbeAccess(device),
                       {}});
    }
    nodes.back().collections.push_back({info, ConfigInterfaceMismatch(info, ids), Claim::None});
  }
  // Claims are settled in a second pass over the finished list. Without a running program, if the
  // first matching node does not open and the next two do, they become LeftAlone, WouldClaim and
  // LeftAlone in that order.
  bool claimed = false;
  for (NodeListing& node : nodes) {
    for (CollectionListing& collection : node.collections) {
      if (collection.mismatch) {
        continue;
      }
      // A running program's own claim outranks the guess: the path decides, whether or not this
      // login can open the node. An empty path means that no program holds a mouse.
      if (!runningProgramClaim.empty()) {
        collection.claim =
            node.path == runningProgramClaim ? Claim::RunningProgram : Claim::LeftAlone;
      } else if (!claimed && node.access.openError == 0) {
        collection.claim = Claim::WouldClaim;
        // From here on every further configuration interface is left alone, even when it opens.
        claimed = true;
      } else {
        collection.claim = Claim::LeftAlone;
      }
    }
  }
  return nodes;
}

// "input reports 4 (64 bytes)", "input reports without id (4 bytes)", "no output reports".
std::string ReportsText(const char* direction, const std::vector<std::uint8_t>& ids,
                        std::uint16_t length) {
  // Length 0 stands for a direction without reports, so the ids are not looked at.
  if (length == 0) {
    return Format("no %s reports", direction);
  }
  std::string text = Format("%s reports", direction);
  // In HID, report id 0 is reserved and means that reports carry no id. Other lists are written
  // out: ids 4 and 5 with 64 bytes give "input reports 4, 5 (64 bytes)".
  if (ids.size() == 1 && ids[0] == 0) {
    text += " without id";
  } else {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      text += Format("%s%u", i == 0 ? " " : ", ", ids[i]);
    }
  }
  return text + Format(" (%u bytes)", length);
}

// The cases are spelled out without a default. None leaves the switch and is explained by the
// mismatch, which ListMouseNodes sets for such a collection; the empty fallback covers a listing
// made without one.
std::string ClaimText(const CollectionListing& collection) {
  switch (collection.claim) {
    case Claim::RunningProgram:
      return "the configuration interface; the running vermio-mouse has claimed it";
    case Claim::WouldClaim:
      return "the configuration interface; vermio-mouse claims this one";
    case Claim::LeftAlone:
      return "a configuration interface that is not claimed (another one is, or its node does "
             "not open)";
    case Claim::None:
      break;
  }
  return "not the configuration interface: " + collection.mismatch.value_or("");
}

// Takes an errno value, with 0 for a node that opened. The hint about permissions is added just
// for the two errors that denote denied access, as it would mislead for a node that is, say, gone.
std::string OpenText(int error) {
  if (error == 0) {
    return "yes";
  }
  std::string text = std::string("no: ") + std::strerror(error);
  if (error == EACCES || error == EPERM) {
    text +=
        " (the udev rule is not installed, or this login is not the one at the seat; see "
        "vermio-mousectl(1) and README's Permissions)";
  }
  return text;
}

// The JSON words for a claim, kept apart from the sentences of ClaimText so that those can be
// reworded without breaking a script that compares these.
const char* ClaimWord(Claim claim) {
  switch (claim) {
    case Claim::RunningProgram:
      return "running-program";
    case Claim::WouldClaim:
      return "would-claim";
    case Claim::LeftAlone:
      return "left-alone";
    case Claim::None:
      break;
  }
  return "none";
}

JsonArray IdsJson(const std::vector<std::uint8_t>& ids) {
  JsonArray list;
  for (const std::uint8_t id : ids) {
    // Widened to int so that the id becomes a JSON number; the braces would refuse a conversion
    // that loses bits.
    list.emplace_back(int{id});
  }
  return list;
}

// The JSON form of the verbose list. Members without a value, such as "open-error" on a node that
// opens, are present with an empty JsonValue instead of being left out, so each entry has the same
// members.
void PrintNodesJson(const std::vector<NodeListing>& nodes) {
  JsonArray list;
  for (const NodeListing& node : nodes) {
    JsonArray collections;
    for (const CollectionListing& c : node.collections) {
      collections.push_back(JsonObject{
          {"collection", JsonValue(static_cast<int>(c.info.collection))},
          {"usage-page", JsonValue(int{c.info.usagePage})},
          {"usage", JsonValue(int{c.info.usage})},
          {"input-report-ids", JsonValue(IdsJson(c.info.inputReportIds))},
          {"input-report-length", JsonValue(int{c.info.inputReportLength})},
          {"output-report-ids", JsonValue(IdsJson(c.info.outputReportIds))},
          {"output-report-length", JsonValue(int{c.info.outputReportLength})},
          {"configuration-interface", JsonValue(!c.mismatch.has_value())},
          {"not-configuration-because", c.mismatch ? JsonValue(*c.mismatch) : JsonValue()},
          {"claim", JsonValue(ClaimWord(c.claim))}});
    }
    JsonArray holders;
    for (const std::string& holder : node.access.openedBy) {
      holders.emplace_back(holder);
    }
    list.push_back(JsonObject{
        {"path", JsonValue(node.path)},
        {"vendor-id", JsonValue(int{node.vendorId})},
        {"product-id", JsonValue(int{node.productId})},
        {"firmware", JsonValue(FirmwareVersionText(node.version))},
        {"opens", JsonValue(node.access.openError == 0)},
        {"open-error", node.access.openError == 0
                           ? JsonValue()
                           : JsonValue(std::string(std::strerror(node.access.openError)))},
        {"held-open-by", JsonValue(std::move(holders))},
        {"udev-set-up", node.access.setUp ? JsonValue(*node.access.setUp) : JsonValue()},
        {"collections", JsonValue(std::move(collections))}});
  }
  PrintJson(Document({{"nodes", JsonValue(std::move(list))}}));
}

void PrintNodes(const Context& context, const std::vector<NodeListing>& nodes) {
  if (context.options.json) {
    PrintNodesJson(nodes);
    return;
  }
  for (const NodeListing& node : nodes) {
    std::printf("%s %04X:%04X firmware %s\n", node.path.c_str(), node.vendorId, node.productId,
                FirmwareVersionText(node.version).c_str());
    std::printf("  opens for reading and writing: %s\n", OpenText(node.access.openError).c_str());
    for (const std::string& holder : node.access.openedBy) {
      std::printf("  held open by %s\n", holder.c_str());
    }
    // Three states: set up, not set up yet, and not known. The last prints no line, where the JSON
    // form writes an empty value.
    if (node.access.setUp) {
      std::printf("  udev: %s\n", *node.access.setUp ? "set up" : "not set up yet");
    }
    for (const CollectionListing& c : node.collections) {
      std::printf("  collection %zu: usage %04X:%04X, %s, %s\n", c.info.collection,
                  c.info.usagePage, c.info.usage,
                  ReportsText("input", c.info.inputReportIds, c.info.inputReportLength).c_str(),
                  ReportsText("output", c.info.outputReportIds, c.info.outputReportLength).c_str());
      std::printf("    %s\n", ClaimText(c).c_str());
    }
  }
  if (nodes.empty()) {
    std::printf("No hidraw node of a mouse %04X:%04X found.\n", context.settings.vid,
                context.settings.pid);
  }
}

int ListVerbose(const Context& context) {
  // Stays empty when no program runs and also when one runs without a mouse. ListMouseNodes treats
  // both alike and shows which interface would be claimed.
  std::string runningProgramClaim;
  if (const auto program = RunningProgram(context)) {
    if (const ProgramState state = program->State(); state.connected) {
      runningProgramClaim = state.devicePath;
    }
  }
  // Opened even while the program runs, because the state it reports gives the claimed path but
  // not the collections and the access of every node.
  const std::unique_ptr<HidController> controller = OpenController(context);
  if (!controller) {
    return kExitUsage;
  }
  PrintNodes(context,
             ListMouseNodes(*controller, MouseIds{context.settings.vid, context.settings.pid},
                            runningProgramClaim));
  return kExitOk;
}

// The version number of the HID attributes back from its text, "1.05".
std::uint16_t VersionOfText(const std::string& text) {
  // Both parts are hexadecimal: "1.05" is read as 1 and 5 and gives 0x0105, and "1.10" gives
  // 0x0110. A text without both parts, an empty one included, gives 0.
  unsigned high = 0;
  unsigned low = 0;
  return std::sscanf(text.c_str(), "%x.%2x", &high, &low) == 2
             ? static_cast<std::uint16_t>((high << 8) | low)
             : 0;
}

// Writes profile (1..5) and makes it active, with every block when force:
// the connection sequence first, as on plugging in.
int WriteProfileOnOwn(const Context& context, int profile, bool force) {
  const auto session = OpenOwnSession(context, true);
  if (!session) {
    return kExitUsage;
  }
  // Connected and ArrivalOutcome are asked after this call, since it is what starts the session
  // and lets the arrival of the mouse finish.
  StartAndSettle(*session);
  if (!session->Connected()) {
    return NoMouse(context);
  }
  // A failed synchronisation stops the command here, so the profile is not activated on top of it.
  if (!session->ArrivalOutcome().Succeeded()) {
    return WriteFailed(session->ArrivalOutcome(), "synchronising the mouse on connection");
  }
  const RequestOutcome outcome = Await(*session, [&](const MouseSession::Done& done) {
    // The command line counts profiles from 1 and the session from 0: profile 3 is index 2. The
    // same shift is made for the name below.
    session->Activate(profile - 1, force ? WriteMode::Force : WriteMode::Normal,
                      RequestOrigin::Outside, done);
  });
  if (!outcome.Ok()) {
    return OwnRequestFailed(outcome, "writing the profile");
  }
  std::printf("Profile %d (%s) written to the mouse.\n", profile,
              Utf16ToUtf8(ProfileName(session->Profile(profile - 1))).c_str());
  return kExitOk;
}

int WriteProfileThroughProgram(ProgramClient& program, int profile, bool force) {
  // The program takes the number as the user typed it, from 1, unlike the session in
  // WriteProfileOnOwn. Force selects Rewrite in place of Activate.
  const BusOutcome outcome = force ? program.Rewrite(profile) : program.Activate(profile);
  if (!outcome.Ok()) {
    return ExitOfOutcome(outcome);
  }
  KeyValues values;
  std::string name;
  // The name is only for the message. The write has already succeeded, so a failure here leaves
  // the name empty and does not change the exit code.
  if (program.GetProfile(profile, values).Ok()) {
    for (const auto& [key, value] : values) {
      if (key == "name") {
        name = KeyValueText(value);
      }
    }
  }
  std::printf("Profile %d (%s) written to the mouse.\n", profile, name.c_str());
  return kExitOk;
}

}  // namespace

int CommandList(const Context& context) {
  const std::vector<std::string>& args = context.options.arguments;
  if (!args.empty()) {
    if (args[0] != "--verbose") {
      return Complain(kExitUsage, "usage: list [--verbose]");
    }
    return ListVerbose(context);
  }
  std::vector<HidDeviceInfo> found;
  if (const auto program = RunningProgram(context)) {
    // With a program running, its state answers and no controller is opened. The state gives the
    // path and the firmware as text; the ids are those of the settings, and the version is turned
    // back into a number so that PrintInterfaces can treat both routes alike.
    const ProgramState state = program->State();
    if (state.connected) {
      HidDeviceInfo info;
      info.path = state.devicePath;
      info.vendorId = static_cast<std::uint16_t>(context.settings.vid);
      info.productId = static_cast<std::uint16_t>(context.settings.pid);
      info.version = VersionOfText(state.firmwareVersion);
      found.push_back(info);
    }
    PrintInterfaces(context, found);
    return kExitOk;
  }
  const std::unique_ptr<HidController> controller = OpenController(context);
  if (!controller) {
    return kExitUsage;
  }
  const MouseIds ids{context.settings.vid, context.settings.pid};
  for (const HidDeviceHandle& device : controller->Devices()) {
    // Keeps what is plugged in and has no reason against being the configuration interface; an
    // empty mismatch means that it fits.
    if (device->IsPluggedIn() && !ConfigInterfaceMismatch(device->Info(), ids)) {
      found.push_back(device->Info());
    }
  }
  PrintInterfaces(context, found);
  return kExitOk;
}

// The status and the memory, asked of a session of the tool's own that claims
// the mouse without writing it.
int StatusOnOwn(const Context& context, const std::string* rawFile) {
  const auto session = OpenOwnSession(context, false);
  if (!session) {
    return kExitUsage;
  }
  StartAndSettle(*session);
  if (!session->Connected()) {
    return NoMouse(context);
  }
  MouseStatus status;
  const RequestOutcome asked = Await(*session, [&](const MouseSession::Done& done) {
    session->GetStatus(RequestOrigin::Outside,
                       [&status, done](const RequestOutcome& outcome, const MouseStatus& s) {
                         // The status is stored before done passes the outcome on, so it is filled
                         // in by the time Await returns. The callback gets it by reference, hence
                         // the copy into the variable outside.
                         status = s;
                         done(outcome);
                       });
  });
  if (!asked.Ok()) {
    return RequestFailed(asked);
  }
  // A null pointer asks for the status alone. An empty file name is something else: the memory is
  // read and printed, but no raw file is written.
  if (rawFile == nullptr) {
    PrintStatusOrJson(context, status);
    return kExitOk;
  }
  DeviceMemory memory;
  const RequestOutcome read = Await(*session, [&](const MouseSession::Done& done) {
    session->ReadMemory(RequestOrigin::Outside,
                        [&memory, done](const RequestOutcome& outcome, const DeviceMemory& m) {
                          memory = m;
                          done(outcome);
                        });
  });
  if (!read.Ok()) {
    return RequestFailed(read);
  }
  return PrintMemory(context, status, memory, *rawFile);
}

int CommandStatus(const Context& context) {
  if (const auto program = RunningProgram(context)) {
    MouseStatus status;
    if (const BusOutcome outcome = program->GetStatus(status); !outcome.Ok()) {
      return ExitOfOutcome(outcome);
    }
    PrintStatusOrJson(context, status);
    return kExitOk;
  }
  return StatusOnOwn(context, nullptr);
}

// The address of rawFile goes to StatusOnOwn even when no file was named, because it is the
// pointer, not the text, that asks for the memory.
int CommandRead(const Context& context) {
  const std::vector<std::string>& args = context.options.arguments;
  std::string rawFile;
  if (!args.empty()) {
    if (args.size() != 2 || args[0] != "--raw") {
      return Complain(kExitUsage, "usage: read [--raw FILE]");
    }
    rawFile = args[1];
  }
  if (const auto program = RunningProgram(context)) {
    return ReadThroughProgram(context, *program, rawFile);
  }
  return StatusOnOwn(context, &rawFile);
}

int CommandApply(const Context& context) {
  const std::vector<std::string>& args = context.options.arguments;
  const bool force = args.size() == 2 && args[1] == "--force";
  // The test for an empty list comes first, as the others look into args[0]. One character from
  // '1' to '5' is required, so "05" and "1 " are refused.
  if (args.empty() || args[0].size() != 1 || args[0][0] < '1' || args[0][0] > '5' ||
      (args.size() == 2 && !force)) {
    return Complain(kExitUsage, "usage: apply N [--force] with N from 1 to 5");
  }
  const int profile = args[0][0] - '0';
  if (const auto program = RunningProgram(context)) {
    return WriteProfileThroughProgram(*program, profile, force);
  }
  return WriteProfileOnOwn(context, profile, force);
}

// Takes the same two routes as apply, but without force: an own session gets WriteMode::Normal and
// a running program gets Activate.
int CommandActivate(const Context& context) {
  const std::vector<std::string>& args = context.options.arguments;
  if (args.size() != 1) {
    return Complain(kExitUsage, "usage: activate N with N from 1 to 5");
  }
  const std::optional<int> profile = ProfileArgument(args[0]);
  if (!profile) {
    return kExitUsage;
  }
  if (const auto program = RunningProgram(context)) {
    return WriteProfileThroughProgram(*program, *profile, false);
  }
  return WriteProfileOnOwn(context, *profile, false);
}

// What a change of the active profile while the mouse is away comes to. The
// mouse keeps the report rate and DPI stage it runs (its own buttons change
// them) and reports them when it connects; they then replace the saved ones.
std::string NotConnectedNotice(const KeyValues& values) {
  // Only these two keys are replaced by what the mouse reports on connecting, so one of them among
  // the changes is enough for the longer notice.
  const bool reported = std::any_of(values.begin(), values.end(), [](const auto& value) {
    return value.first == "report-rate" || value.first == "dpi.current";
  });
  if (!reported) {
    return "vermio-mousectl: the mouse is not connected; the change is saved and reaches the "
           "mouse when it is next connected\n";
  }
  return "vermio-mousectl: the mouse is not connected; the change is saved and reaches the "
         "mouse when it is next connected, but for the report rate and DPI stage: the mouse "
         "keeps those it runs and reports them when it connects, and they replace the saved "
         "ones. Set them again once the mouse is connected.\n";
}

int SetOnOwn(const Context& context, int profile, const KeyValues& values) {
  // A change of the active profile goes through the mouse's connection,
  // whose status report the change must come after; any other profile is
  // only a file.
  const bool active =
      profile - 1 == ProfileIndexOrFirst(context.settings.currentProfile, "CurrentProfile");
  // Just the active profile needs a session with the mouse. For another one the file session is
  // enough, and the command then works without looking for a mouse.
  const auto session = active ? OpenOwnSession(context, true) : OpenFileSession(context);
  if (!session) {
    return kExitUsage;
  }
  if (active) {
    StartAndSettle(*session);
    // A missing mouse is no failure here, unlike in WriteProfileOnOwn: the change can still be
    // saved. Only a mouse that is connected and could not be synchronised ends the command.
    if (session->Connected() && !session->ArrivalOutcome().Succeeded()) {
      return WriteFailed(session->ArrivalOutcome(), "synchronising the mouse on connection");
    }
  }
  const RequestOutcome outcome = Await(*session, [&](const MouseSession::Done& done) {
    session->SetValues(profile - 1, values, RequestOrigin::Window, done);
  });
  if (!outcome.Ok()) {
    return OwnRequestFailed(outcome, "writing the change to the mouse");
  }
  // Printed when the change was accepted but no write to the mouse took place. It goes to stderr
  // and the exit code stays kExitOk, because the change itself is saved.
  if (active && !session->Connected() && !outcome.write) {
    std::fputs(NotConnectedNotice(values).c_str(), stderr);
  }
  return kExitOk;
}

}  // namespace vermio
