/*
 * Shows the editor's state in widgets and turns clicks into script commands. The constructor
 * builds the bars, then subscribes to the editor, and each change refreshes the title, tabs,
 * buttons, unit and selection. Tab clicks and the Home and arrow keys call the editor directly,
 * while buttons and the unit list go through the script and show its errors. While the editor
 * plays, a timer keeps the clock and playhead moving between changes.
 */
#include "standins/editor/EditorWindow.h"

#include "QMCore/support/Collections.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>

#include <fmt/core.h>

namespace qm::standin {

namespace {

// About 30 refreshes a second while playing.
constexpr int framePeriodMilliseconds = 33;
// How many seconds an arrow key moves the playhead.
constexpr double nudge = 0.04;

// The names after # are object names set on the widgets below, so renaming a button's command or a
// label also drops its style.
constexpr const char* look = R"(
    QWidget { background: #262d38; color: #dbe2ea; font-size: 13px; }
    QPushButton, QComboBox { background: #39434f; border: none; border-radius: 4px; padding: 6px 12px; }
    QPushButton:hover, QComboBox:hover { background: #475362; }
    QPushButton:disabled { background: #2d3540; color: #66717f; }
    QPushButton#send { background: #2f7fc1; color: white; }
    QTabBar::tab { padding: 9px 16px; color: #8d99a8; border-bottom: 2px solid transparent; }
    QTabBar::tab:selected { color: white; background: #1d232c; border-bottom-color: #6cc0f5; }
    QLabel#clock { background: #10141a; color: #ffc83d; border-radius: 4px; padding: 2px 12px;
                   font-family: "DejaVu Sans Mono", monospace; font-size: 22px; }
    QLabel#selection { color: #8d99a8; }
)";

} // namespace

// The order matters: both bars have to be made before their widgets are entered in the map or used
// by a key, and the first refresh needs all of them.
EditorWindow::EditorWindow(Editor& editor, const Personality& personality, Script& script, std::string applicationName)
    : editor(editor), personality(personality), script(script), applicationName(std::move(applicationName)),
      timeline_(new Timeline(editor, personality.dragsSelect())) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(makeTopBar());
    column->addWidget(timeline_);
    column->addLayout(makeTransport());
    controls.insert({{"timeline", timeline_}, {"clock", clock}, {"unit", unit}, {"play", playButton}});
    // Without focus, the buttons and the unit list can't take Space or the arrows for themselves,
    // so these keys reach the shortcuts below. Adding the layouts has already made the widgets
    // direct children; widgets nested inside them are left alone.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setFocusPolicy(Qt::NoFocus);
    setStyleSheet(look);
    resize(860, 380);

    // Going through the button means that Space does nothing while it is disabled, which is when
    // no document is open.
    addKey(Qt::Key_Space, [this] { playButton->click(); });
    addKey(Qt::Key_Home, [&editor] { editor.seek(0); });
    addKey(Qt::Key_Left, [&editor] { editor.seek(editor.playhead().seconds - nudge); });
    addKey(Qt::Key_Right, [&editor] { editor.seek(editor.playhead().seconds + nudge); });
    running.setInterval(framePeriodMilliseconds);
    running.callOnTimeout([this] { refreshTransport(); });
    changes = editor.onChange([this] { refresh(); });
    refresh();
}

std::string EditorWindow::title() const {
    return editor.front() ? editor.front()->title : applicationName;
}

// Finds only what the constructor and the button maker have entered, under the same names that the
// script uses.
const QWidget* EditorWindow::control(std::string_view name) const {
    return lookUp(controls, name).value_or(nullptr);
}

QLayout* EditorWindow::makeTopBar() {
    tabs = new QTabBar;
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    // This signal comes from the mouse only, so setting the current tab during a refresh doesn't
    // come back here. A click beside the tabs gives -1. The index fits the document list because
    // the tabs are kept in its order.
    connect(tabs, &QTabBar::tabBarClicked, [this](int index) {
        if (index >= 0)
            editor.show(editor.documents().at(index).id);
    });
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 6, 8, 6);
    bar->setSpacing(6);
    bar->addWidget(tabs, 1);
    bar->addWidget(makeButton("Send", "send"));
    bar->addWidget(makeButton("Send Back", "send-back"));
    bar->addWidget(makeButton("Close Tabs", "close-tabs"));
    return bar;
}

QLayout* EditorWindow::makeTransport() {
    playButton = new QPushButton;
    playButton->setFixedWidth(84);
    // The command is chosen at the moment of the click, from the playhead rather than from the
    // button's text, which may lag by a frame.
    connect(playButton, &QPushButton::clicked, [this] { run(editor.playhead().playing ? "stop" : "play"); });
    clock = new QLabel;
    clock->setObjectName("clock");
    clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    clock->setFixedWidth(200);
    unit = new QComboBox;
    // Added in the personality's order, so that an index in the list is the personality's own unit
    // index.
    for (const std::string& name : personality.units())
        unit->addItem(QString::fromStdString(name));
    // Sent only when a person picks an entry, not when a refresh sets the index. The quotes keep a
    // name with spaces together as one argument.
    connect(unit, &QComboBox::textActivated,
            [this](const QString& name) { run("unit " + quotedWord(name.toStdString())); });
    selection = new QLabel;
    selection->setObjectName("selection");
    selection->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Ignoring the text's width keeps a long selection text from forcing the window wider.
    selection->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 12, 6);
    bar->setSpacing(8);
    bar->addWidget(playButton);
    bar->addWidget(clock);
    bar->addWidget(unit);
    bar->addWidget(selection, 1);
    return bar;
}

// One string serves as the command to run, the object name for the style sheet and the key for
// looking the control up.
QPushButton* EditorWindow::makeButton(const std::string& text, const std::string& command) {
    auto* button = new QPushButton(QString::fromStdString(text));
    button->setObjectName(QString::fromStdString(command));
    connect(button, &QPushButton::clicked, [this, command] { run(command); });
    controls[command] = button;
    return button;
}

void EditorWindow::addKey(int key, std::function<void()> action) {
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, std::move(action));
}

// Shows a failure in a message box. What a command gives on success is dropped.
void EditorWindow::run(const std::string& command) {
    if (const auto outcome = script.run(command); !outcome)
        QMessageBox::warning(this, QString::fromStdString(applicationName),
                             QString::fromStdString(outcome.error().description));
}

// Brings every widget in line with the editor and the personality. It changes neither of them, so
// it may run at any time after construction.
void EditorWindow::refresh() {
    const Document* document = editor.front();
    const std::string prefix = document ? document->title + " – " : "";
    setWindowTitle(QString::fromStdString(prefix + applicationName + " (stand-in)"));
    refreshTabs();
    // Only sent tabs can go back, so a document opened by hand enables Close Tabs but not this.
    controls.at("send-back")->setEnabled(!editor.sentTabs().empty());
    controls.at("close-tabs")->setEnabled(document != nullptr);
    playButton->setEnabled(document != nullptr);
    unit->setCurrentIndex(static_cast<int>(personality.unit()));
    const auto range = document ? document->selection : std::nullopt;
    selection->setText(QString::fromStdString(
        range ? fmt::format("Selection  {} – {}", personality.timeText(range->start), personality.timeText(range->end))
              : "Space plays · drag the ruler to scrub"));
    refreshTransport();
}

// Matches the number of tabs to the documents and then rewrites every text. That is why it doesn't
// matter which tabs are removed: going from three documents to one drops the first two tabs and
// renames the one left.
void EditorWindow::refreshTabs() {
    const std::vector<Document>& documents = editor.documents();
    while (tabs->count() > std::ssize(documents))
        tabs->removeTab(0);
    while (tabs->count() < std::ssize(documents))
        tabs->addTab({});
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setTabText(index, QString::fromStdString(documents[index].title));
        // Compares addresses, so the front document has to be an element of this same list. Two
        // documents with equal titles are still told apart.
        if (&documents[index] == editor.front())
            tabs->setCurrentIndex(index);
    }
}

// Runs on every change and every tick of the timer.
void EditorWindow::refreshTransport() {
    const Playhead playhead = editor.playhead();
    clock->setText(QString::fromStdString(personality.timeText(playhead.seconds)));
    playButton->setText(playhead.playing ? "■  Stop" : "▶  Play");
    timeline_->followPlayhead();
    // The timer stops itself on the first tick that finds the playhead at rest, after the clock
    // has shown its final place. It is started only when idle, since starting it again would begin
    // its interval anew.
    if (!playhead.playing)
        running.stop();
    else if (!running.isActive())
        running.start();
}

} // namespace qm::standin
