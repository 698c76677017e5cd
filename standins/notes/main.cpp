// Any other application on the user's desktop, and the smallest example of a peer: a window that shows some notes.
// With --unannounced it is a program that knows nothing of peers.
#include "QMCore/support/Collections.h"
#include "standins/common/StandIn.h"
#include "standins/common/Widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/core.h>

namespace qm::standin {
namespace {

// Every part exists twice, as a Qt widget and as an accessibility element, and the two must be
// added and removed together. The elements read their frames and the note count from the widgets
// through functions, so moving the window needs no update of the tree.
class NotesWindow : public QWidget {
public:
    NotesWindow(Element& application, Script& script)
        : element(application.add({{"AXRole", "AXWindow"}, {"AXTitle", "Notes"}})),
          clearElement(element.add({{"AXRole", "AXButton"}, {"AXTitle", "Clear"}})),
          list(element.add({{"AXRole", "AXList"}})) {
        setWindowTitle("Notes");
        resize(400, 300);
        setAutoFillBackground(true);
        column.addWidget(&clearButton);
        // The stretch stays last in the column and pushes the notes up against the button.
        column.addStretch();
        connect(&clearButton, &QPushButton::clicked, [this] { clear(); });
        element.computeFrame([this] { return screenFrame(*this); });
        // A press through the accessibility tree and a click on the widget both end in the same
        // clear.
        clearElement.computeFrame([this] { return screenFrame(clearButton); }).onPress([this] { clear(); });
        list.compute("AXValue", [this] { return static_cast<double>(notes.size()); });

        script.add("add TEXT...", "Adds notes", [this](const std::vector<std::string>& texts) {
            for (const std::string& text : texts)
                add(text);
        });
        script.add("count", "Counts the notes", [this] { return fmt::format("{}", notes.size()); });
        script.add("place X Y WIDTH HEIGHT", "Moves the window's contents there",
                   [this](int x, int y, int width, int height) { setGeometry(x, y, width, height); });
        script.add("paint COLOR", "Colours the window",
                   [this](const std::string& color) { setPalette(QColor(QString::fromStdString(color))); });
        script.add("show on|off", "Shows or hides the window", [this](bool shown) { setVisible(shown); });
    }

private:
    void add(const std::string& text) {
        // The labels are held by pointer because the frame function below keeps a reference to
        // one, which must stay good when the vector grows.
        QLabel& label = *notes.emplace_back(std::make_unique<QLabel>(QString::fromStdString(text)));
        // Plain text keeps a note such as "<b>" from being taken as markup.
        label.setTextFormat(Qt::PlainText);
        // The index is that of the stretch, so the note lands just before it. With the button and
        // the stretch the count is 2, and the first note goes in at 1; the second goes in at 2.
        column.insertWidget(column.count() - 1, &label);
        list.add({{"AXRole", "AXStaticText"}, {"AXValue", text}}).computeFrame([&label] { return screenFrame(label); });
    }

    void clear() {
        // The elements go first, since their frame functions refer to the labels that the next
        // line deletes.
        list.removeChildren();
        notes.clear();
    }

    QVBoxLayout column{this};
    QPushButton clearButton{"Clear"};
    // The layout makes the labels children of the window, but this vector owns them. As members
    // they are destroyed before QWidget's destructor deletes the children that remain.
    std::vector<std::unique_ptr<QLabel>> notes;
    Element& element;
    Element& clearElement;
    Element& list;
};

} // namespace
} // namespace qm::standin

int main(int argc, char** argv) {
    qm::standin::StandIn standIn(argc, argv, "Notes");
    // Without the announcement the window and the script's commands still work as usual.
    if (!qm::holds(standIn.arguments(), "--unannounced"))
        standIn.announce({.bundleID = standIn.option("--bundle-id").value_or("com.example.Notes"),
                          .name = standIn.option("--name").value_or("Notes"),
                          .bundlePath = standIn.places().onHost("/Applications/Notes.app")});
    qm::standin::NotesWindow window(standIn.tree().root(), standIn.script());
    if (const auto owner = standIn.option("--window-owner"))
        qm::standin::setOwnerName(window, *owner);
    window.show();
    return standIn.run();
}
