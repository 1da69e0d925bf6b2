// Feeds arbitrary bytes to the profile file reader. A record it accepts is
// rebuilt for writing to the mouse; afterwards every checksum the mouse and
// the files depend on must hold, and rebuilding again must change nothing.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "model/profile_files.h"
#include "model/profile_record.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vermio;
  const std::optional<ProfileRecord> record = ParseProfileFile(ConstBytes(data, size));
  if (!record) {
    return 0;
  }
  Check(size == kProfileRecordSize && RecordChecksumMatches(*record));
  Check(ProfileName(*record).size() <= kProfileNameMaxUnits);

  auto profiles = std::make_unique<ProfileSet>();
  for (ProfileRecord& profile : *profiles) {
    profile = *record;
  }
  PrepareDeviceImages(*profiles);

  const ProfileRecord prepared = (*profiles)[0];
  Check(RecordChecksumMatches(prepared));
  const ConstBytes header = ProfileHeader(prepared);
  Check(ReadU16(header, kHeaderChecksum) == BlockSum(header.first(kHeaderChecksum)));
  Check(header[kHeaderValid] == 1);
  for (int b = 0; b < kButtonCount; ++b) {
    const ConstBytes page = ProfilePage(prepared, b);
    Check(ReadU16(page, kPageChecksumOffset) == BlockSum(page.first(kPageChecksumOffset)));
  }
  PrepareDeviceImages(*profiles);
  Check((*profiles)[4] == prepared);

  DeviceMemory memory;
  memory.TakeProfile(prepared);
  Check(memory.Holds(prepared));
  return 0;
}
