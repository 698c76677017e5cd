#include "QMHost/linux/ThreadSetup.h"

#include "QMCore/support/Text.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qm::host {

void setUpThread(const std::string& name, Priority priority) {
    // The kernel keeps 15 bytes of a name, so the prefix that all of ours share goes.
    prctl(PR_SET_NAME, withoutPrefix(name, "Quillmar.").c_str());
    if (priority == Priority::utility) {
        constexpr int politeness = 10;
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), politeness);
    } else if (priority == Priority::userInteractive) {
        constexpr unsigned long slackNanoseconds = 1;
        prctl(PR_SET_TIMERSLACK, slackNanoseconds);
    }
}

} // namespace qm::host
