/*
 * Turns one reading into the drive's actions, with a repark after the update when the editor has
 * just come forward.
 */
#include "Quillmar/engine/modes/OutsidePlayer.h"

#include "QMCore/support/Collections.h"

namespace qm {

VideoSyncDrive::Actions DriveReading::steer(VideoSyncDrive& drive, bool editorWasFront) const {
    VideoSyncDrive::Actions actions = drive.update(now, sample);
    if (editorFront && !editorWasFront)
        append(actions, drive.repark(now));
    return actions;
}

} // namespace qm
