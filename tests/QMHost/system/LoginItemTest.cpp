/*
 * Adds an application to the autostart folder as a desktop entry, and checks that the entry counts
 * only for the copy whose path it holds.
 */
#include "QMHost/linux/XdgLoginItem.h"
#include "tests/support/ScratchFolder.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using Status = host::LoginItem::Status;

TEST(LoginItem, IsAnAutostartEntryForThisVeryCopy) {
    const ScratchFolder scratch;
    host::PosixFileSystem files;
    const PropertyDictionary info{{"CFBundleIdentifier", std::string("com.example.Q")}};
    // Written raw, the line break in this path would start a line of its own and hide the entry.
    // Quotes, dollar and percent signs have meanings in Exec too.
    host::XdgLoginItem item({Path("/A \"$b\" 100%\nHidden=true/Q.app"), info}, files, scratch / "autostart");
    host::XdgLoginItem otherCopy({Path("/Q.app"), info}, files, scratch / "autostart");
    const char* entry = "autostart/com.example.Q.desktop";

    EXPECT_EQ(item.status(), Status::notRegistered);
    EXPECT_TRUE(item.add());
    EXPECT_THAT(scratch.read(entry),
                ::testing::HasSubstr(R"(Exec="/A \\"\\$b\\" 100%%\nHidden=true/Q.app/Contents/MacOS/Q")"));
    // Both copies share the identifier and so the entry's file; only the path tells them apart.
    EXPECT_EQ(otherCopy.status(), Status::notRegistered);
    EXPECT_TRUE(otherCopy.remove());
    EXPECT_EQ(item.status(), Status::enabled);

    scratch.append(entry, "Hidden=true\n");
    EXPECT_EQ(item.status(), Status::requiresApproval);
    EXPECT_TRUE(item.remove());
    EXPECT_FALSE(files.exists(scratch / entry));

    EXPECT_FALSE(host::XdgLoginItem({Path("/Q.app"), info}, files, scratch.write("a file", "")).add());
}

} // namespace
} // namespace qm::testing
