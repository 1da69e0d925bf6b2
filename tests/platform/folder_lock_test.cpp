// The locks on the settings folder. flock(2) locks of two opens of one file
// exclude each other also inside one process, so one test process plays both
// sides.
#include "platform/home/folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "test_support/temp_dir.h"

namespace vermio {
namespace {

using std::chrono::milliseconds;

// Ownership lasts as long as the returned object. The inner block ends the first owner's life,
// after which the folder reads as unowned and can be owned again.
TEST(FolderLockTest, TheOwnerIsOneProcessAndNamesItself) {
  TempDir folder;
  EXPECT_EQ(FolderOwner(folder.path()), std::nullopt) << "nobody ever owned it";
  {
    const auto owner = FolderLock::Own(folder.path());
    ASSERT_TRUE(owner);
    EXPECT_EQ(FolderOwner(folder.path()), ::getpid());
    EXPECT_EQ(FolderLock::Own(folder.path()), nullptr) << "owned already";
  }
  EXPECT_EQ(FolderOwner(folder.path()), std::nullopt) << "released with the object";
  EXPECT_TRUE(FolderLock::Own(folder.path()));
}

// A zero timeout is enough for a free lock. A held one must use up its whole wait before null
// comes back, hence the lower bound on the elapsed time.
TEST(FolderLockTest, TheChangeLockWaitsForItsHolderUpToItsTimeout) {
  TempDir folder;
  auto first = FolderLock::ForChanges(folder.path(), milliseconds(0));
  ASSERT_TRUE(first);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(FolderLock::ForChanges(folder.path(), milliseconds(100)), nullptr);
  EXPECT_GE(std::chrono::steady_clock::now() - before, milliseconds(100));

  // The thread drops the lock after about 100 ms, well within the 5000 ms allowed below, so the
  // second request succeeds by waiting. It captures first by reference and must be joined before
  // that variable goes away.
  std::thread release([&first] {
    std::this_thread::sleep_for(milliseconds(100));
    first.reset();
  });
  EXPECT_TRUE(FolderLock::ForChanges(folder.path(), milliseconds(5000)));
  release.join();
  EXPECT_EQ(FolderOwner(folder.path()), std::nullopt) << "the change lock owns nothing";
}

// Failure to create the lock shows as a null pointer, the same result as a lock held elsewhere.
TEST(FolderLockTest, AFolderThatCannotHoldTheFilesGivesNoLock) {
  EXPECT_EQ(FolderLock::Own("/nonexistent/folder"), nullptr);
  EXPECT_EQ(FolderLock::ForChanges("/nonexistent/folder", milliseconds(0)), nullptr);
}

}  // namespace
}  // namespace vermio
