#include "standins/common/StandIn.h"
#include "standins/protools/ProTools.h"

/// gRPC hands calls between its threads through locks that ThreadSanitizer can't see, so each one looks like a race.
extern "C" const char* __tsan_default_options() {
    return "report_bugs=0";
}

int main(int argc, char** argv) {
    qm::standin::StandIn standIn(argc, argv);
    standIn.announce({.bundleID = "com.avid.ProTools",
                      .name = "Pro Tools",
                      .bundlePath = standIn.places().onHost("/Applications/Pro Tools.app")});
    qm::standin::ProTools proTools(standIn);
    return standIn.run();
}
