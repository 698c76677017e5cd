#pragma once

#include "QMHost/Clock.h"
#include "QMHost/Workspace.h"
#include "Quillmar/engine/PeerFactory.h"
#include "tests/support/FakeProToolsReader.h"

#include <functional>
#include <map>

namespace qm::testing {

/// Reports what the test tells it to, inside the call.
class FakeSendWatcher final : public SendWatcher {
public:
    FakeSendWatcher(EditorKind kind, PeerFactory::WatcherCalls calls) : calls(std::move(calls)), kind(kind) {}

    PeerFactory::WatcherCalls calls;
    EventHandler report;
    bool running = false;
    std::optional<ExpectedTabs> expected;

    EditorKind editor() const override { return kind; }
    void start(EventHandler onEvent) override {
        report = std::move(onEvent);
        running = true;
    }
    void stop() override { running = false; }
    void expectTabs(std::optional<ExpectedTabs> tabs) override { expected = tabs; }

private:
    EditorKind kind;
};

/// What every editor reader finds.
struct FakeEditor {
    host::RunningApplication application;
    /// Absent while it can't be read.
    std::optional<EditorSnapshot> snapshot;
    /// The uptime from which the snapshot's clock runs, while it plays.
    std::optional<double> playingSince;
    std::optional<std::string> note;
    std::optional<std::string> failure;
    int reads = 0;
};

/// A fake Pro Tools, one fake watcher for each editor, and readers of one fake editor.
class FakePeers final : public PeerFactory {
public:
    FakePeers(const host::Workspace& workspace, const host::Clock& clock) : workspace(workspace), clock(clock) {}

    std::shared_ptr<FakeProToolsReader> proTools = std::make_shared<FakeProToolsReader>();
    /// The latest of each editor.
    std::map<EditorKind, std::shared_ptr<FakeSendWatcher>> watchers;
    FakeEditor editor;
    /// As the latest reader was given them.
    std::map<std::int64_t, AcousticaTab> acousticaTabs;
    std::optional<std::int64_t> spectraLayers;
    /// When set, RX is read by what it makes, such as the real reader, in place of the fake editor.
    std::function<std::unique_ptr<EditorReader>(const Send&)> makeRXReader;

    std::shared_ptr<ProToolsReader> makeNativeReader() override { return proTools; }
    std::shared_ptr<ProToolsReader> makeBridgeReader(const Path&) override { return proTools; }
    std::vector<Watcher> makeWatchers(EditorKind kind, const WatcherCalls& calls) override {
        watchers[kind] = std::make_shared<FakeSendWatcher>(kind, calls);
        return {{.watcher = watchers[kind], .rxVersion = kind == EditorKind::rx ? std::optional(11) : std::nullopt}};
    }
    std::unique_ptr<EditorReader> makeReader(EditorKind kind, const Send& send) override {
        acousticaTabs = send.acousticaTabs;
        if (kind == EditorKind::rx && makeRXReader)
            return makeRXReader(send);
        return std::make_unique<Reader>(kind, *this);
    }
    std::optional<std::int64_t> spectraLayersVersion() const override { return spectraLayers; }
    std::optional<std::string> acousticaVersion() const override { return std::nullopt; }

private:
    /// Like the real ones, it knows the editor's process only from a read that found it running.
    class Reader final : public EditorReader {
    public:
        Reader(EditorKind kind, FakePeers& peers) : kind_(kind), peers(peers) {}

        EditorKind kind() const override { return kind_; }
        bool isRunning() override {
            const host::RunningApplication& application = peers.editor.application;
            pid = peers.workspace.isRunning(application) ? std::optional(application.pid) : std::nullopt;
            return pid.has_value();
        }
        bool isFrontmost() const override { return pid && peers.workspace.isActive(*pid); }
        std::optional<host::ProcessID> processID() const override { return pid; }
        std::optional<EditorSnapshot> read() override {
            ++peers.editor.reads;
            auto snapshot = isRunning() ? peers.editor.snapshot : std::nullopt;
            if (snapshot && peers.editor.playingSince)
                snapshot->clock += peers.clock.uptime() - *peers.editor.playingSince;
            return snapshot;
        }
        void forget() override {}
        std::optional<std::string> note() const override { return peers.editor.note; }
        std::optional<std::string> failure() const override { return peers.editor.failure; }
        std::optional<Date> launchDate() const override { return peers.editor.application.launchDate; }

    private:
        EditorKind kind_;
        FakePeers& peers;
        std::optional<host::ProcessID> pid;
    };

    const host::Workspace& workspace;
    const host::Clock& clock;
};

} // namespace qm::testing
