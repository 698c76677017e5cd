#include "QMHost/portable/QueuedMidiClient.h"

#include "QMCore/support/Collections.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace qm::host {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds longestLook(200);
/// Without a last answer to give. Joining the server comes first then, which takes several of its cycles.
constexpr std::chrono::seconds longestFirstWait(2);
/// Well before RtMidi's buffer for JACK is full, from when on sending would spin.
constexpr std::chrono::seconds longestSilence(3);

/// The same object, but destroyed on the queue, whoever lets go of it last.
template <class T>
std::shared_ptr<T> endingOn(std::shared_ptr<SerialQueue> queue, std::shared_ptr<T> object) {
    T* const pointer = object.get();
    return {pointer, [queue = std::move(queue), object = std::move(object)](T*) mutable {
                queue->post([object = std::move(object)] {});
            }};
}

} // namespace

struct QueuedMidiClient::Shared {
    void list() {
        auto listed = client->destinations();
        // Closed only after the lock has been let go, since closing may hang too.
        decltype(outputs) gone;
        const std::lock_guard lock(mutex);
        gone.swap(outputs);
        for (const MidiDestination& destination : listed)
            outputs.insert(gone.extract(destination.id));
        destinations = std::move(listed);
    }

    void connect(const MidiDestination& destination) {
        auto output = client->connect(destination);
        const std::lock_guard lock(mutex);
        outputs[destination.id].swap(output);
    }

    /// None while the server hangs.
    std::vector<MidiDestination> lastListing() {
        const std::lock_guard lock(mutex);
        const bool hangs = !unanswered.empty() && SteadyClock::now() - silentSince > longestSilence;
        return hangs ? std::vector<MidiDestination>() : destinations;
    }

    std::shared_ptr<MidiOutput> lastOutput(const MidiDestination& destination) {
        const std::lock_guard lock(mutex);
        return lookUp(outputs, destination.id).value_or(nullptr);
    }

    /// Used on the queue only.
    std::unique_ptr<MidiClient> client;

    std::mutex mutex;
    std::condition_variable answered;
    std::set<std::string> unanswered;
    SteadyClock::time_point silentSince;
    std::vector<MidiDestination> destinations;
    /// By the destination's id.
    std::map<std::string, std::shared_ptr<MidiOutput>> outputs;
};

QueuedMidiClient::QueuedMidiClient(std::unique_ptr<MidiClient> client, std::shared_ptr<SerialQueue> queue)
    : queue(std::move(queue)), shared(std::make_shared<Shared>()) {
    shared->client = std::move(client);
}

QueuedMidiClient::~QueuedMidiClient() {
    queue->post([last = std::move(shared)] {});
}

std::vector<MidiDestination> QueuedMidiClient::destinations() {
    ask("list", !shared->lastListing().empty(), &Shared::list);
    return shared->lastListing();
}

std::shared_ptr<MidiOutput> QueuedMidiClient::connect(const MidiDestination& destination) {
    ask("connect " + destination.id, shared->lastOutput(destination) != nullptr,
        [destination](Shared& on) { on.connect(destination); });
    auto output = shared->lastOutput(destination);
    return output ? endingOn(queue, std::move(output)) : nullptr;
}

/// While an earlier answer is overdue nobody waits, and no question is queued twice.
void QueuedMidiClient::ask(const std::string& question, bool hasLastAnswer, std::function<void(Shared&)> answer) {
    std::unique_lock lock(shared->mutex);
    const bool overdue = !shared->unanswered.empty();
    if (!shared->unanswered.insert(question).second)
        return;
    queue->post([shared = shared, question, answer = std::move(answer)] {
        answer(*shared);
        const std::lock_guard answering(shared->mutex);
        shared->unanswered.erase(question);
        shared->silentSince = SteadyClock::now();
        shared->answered.notify_all();
    });
    if (overdue)
        return;
    shared->silentSince = SteadyClock::now();
    shared->answered.wait_for(lock, hasLastAnswer ? longestLook : longestFirstWait,
                              [this] { return shared->unanswered.empty(); });
}

} // namespace qm::host
