#include "standins/common/StandIn.h"
#include "standins/protools/ProTools.h"

int main(int argc, char** argv) {
    qm::standin::StandIn standIn(argc, argv);
    standIn.announce({.bundleID = "com.avid.ProTools",
                      .name = "Pro Tools",
                      .bundlePath = standIn.places().onHost("/Applications/Pro Tools.app")});
    qm::standin::ProTools proTools(standIn);
    return standIn.run();
}
