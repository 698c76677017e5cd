/*
 * Starts the editor that --as names and runs it until its event loop ends. The personality is
 * installed before it is announced, so whoever waits for the announcement finds its files in
 * place. The window and the commands are built on the personality, and describe() comes after the
 * window because the elements take their frames from it.
 */
#include "QMHost/portable/PosixFileSystem.h"
#include "QMHost/portable/SystemClock.h"
#include "standins/common/StandIn.h"
#include "standins/editor/EditorCommands.h"
#include "standins/editor/acoustica/AcousticaPersonality.h"
#include "standins/editor/rx/RXPersonality.h"
#include "standins/editor/spectralayers/SpectraLayersPersonality.h"

#include <memory>

namespace {

using namespace qm;
using namespace qm::standin;

std::unique_ptr<Personality> makePersonality(StandIn& standIn, Editor& editor, host::FileSystem& files,
                                             const host::Clock& clock) {
    // Without the option, the editor is RX.
    const std::string name = standIn.option("--as").value_or("rx");
    if (name == "rx")
        return std::make_unique<RXPersonality>(standIn, editor, files);
    if (name == "spectralayers")
        return std::make_unique<SpectraLayersPersonality>(standIn, editor, files, clock);
    if (name == "acoustica")
        return std::make_unique<AcousticaPersonality>(standIn, editor, files);
    // No return follows, so this relies on giveUp() not coming back, as does the use of the
    // identity in main().
    StandIn::giveUp("there is no editor named " + name);
}

} // namespace

int main(int argc, char** argv) {
    StandIn standIn(argc, argv);
    const host::SystemClock clock;
    host::PosixFileSystem files;
    Editor editor(clock);

    const auto personality = makePersonality(standIn, editor, files, clock);
    const auto identity = personality->install();
    if (!identity)
        StandIn::giveUp(identity.error().description);
    standIn.announce(*identity);

    EditorWindow window(editor, *personality, standIn.script(), identity->name);
    EditorCommands commands(standIn.script(), editor, *personality, window);
    personality->describe(standIn.tree().root(), window);
    window.show();
    return standIn.run();
}
