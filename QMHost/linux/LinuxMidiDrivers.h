#pragma once

#include "QMHost/portable/RtMidiSystem.h"

namespace qm::host {

/// ALSA where there is a sequencer, and JACK where a server runs. It never starts one, and never prints.
std::unique_ptr<MidiDrivers> watchLinuxMidiDrivers();

} // namespace qm::host
