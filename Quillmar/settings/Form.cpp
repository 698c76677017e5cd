/*
 * Builds settings forms from items, each a widget paired with a function that brings it up to
 * date. Containers gather their children's refreshes into one, so refreshing the outermost item
 * reaches the shown ones below it. Most controls pass a choice to their binding and then read the
 * value back, so they show what was stored and not merely what was clicked. Widgets are made
 * without a parent and get one when a layout takes them. The refresh functions hold plain pointers
 * to them, so an item must not be refreshed after its widget is gone.
 */
#include "Quillmar/settings/Form.h"

#include "Quillmar/settings/InfoButton.h"
#include "Quillmar/shell/ProgressBar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

namespace qm::Form {
namespace {

constexpr int sectionGap = 14;
constexpr int cardInset = 10;
constexpr int rowPadding = 6;
constexpr int fieldWidth = 130;

/// The rounded plate under a section's rows, with a line between each two.
class Card final : public QWidget {
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor edge = palette().color(QPalette::Midlight);
        Look::drawPlate(painter, rect(), 7, palette().color(QPalette::AlternateBase), edge);
        // Draws a line above each visible row but the first. Say a row starts at y 50: the one
        // before ends at 37, the line lies at 43, and 6 pixels stay free on either side. The first
        // visible row starts at 7, below the threshold of 12, so it gets none, even when rows
        // above it are hidden.
        for (const QWidget* row : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (row->isVisible() && row->y() > contentsRect().top() + 2 * rowPadding)
                painter.fillRect(row->x(), row->y() - rowPadding - 1, row->width(), 1, edge);
    }
};

class AppearanceWatch final : public QObject {
public:
    // The widget owns the watch, so the two go together and the caller has nothing to free.
    AppearanceWatch(QWidget& widget, std::function<void()> action) : QObject(&widget), action(std::move(action)) {
        widget.installEventFilter(this);
    }

private:
    bool eventFilter(QObject*, QEvent* event) override {
        // A spontaneous show comes from the window system, as when a minimised window returns, and
        // doesn't count as appearing. The action runs at each of the other shows, not just the
        // first.
        if (event->type() == QEvent::Show && !event->spontaneous())
            action();
        return false;
    }

    std::function<void()> action;
};

template <class Layout>
Layout* tight(QWidget* owner, int spacing) {
    // The owner may be null: row() makes a layout that way and puts it into another one.
    auto* layout = new Layout(owner);
    layout->setContentsMargins({});
    layout->setSpacing(spacing);
    return layout;
}

/// Puts the items into the widget's layout.
Item holding(QWidget* widget, Items items) {
    // The widget must have its layout already. Adding an item makes its widget a child of this
    // one, which then owns it.
    for (const Item& item : items)
        widget->layout()->addWidget(item.widget);
    return {widget, [items = std::move(items)] {
                for (const Item& item : items)
                    item.refresh();
            }};
}

/// An item whose width says nothing takes what the others leave.
bool fills(const QWidget* widget) {
    return widget->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored;
}

Item text(const FormText::Style& style, Live<Caption> caption) {
    auto* label = new FormText(style);
    // Keeps a long text from widening the form, and is the mark by which fills() recognises the
    // item.
    if (style.overflow == FormText::Overflow::elideMiddle)
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return {label, [label, caption = std::move(caption)] {
                const Caption now = caption();
                label->set(now.text, now.ink);
            }};
}

/// In line with the rows' titles.
Item besideCard(Item item) {
    // The extra column is there for its layout, which can carry the margins whatever the item is.
    // They equal the card's own side inset.
    Item inset = column({std::move(item)}, 0);
    inset.widget->layout()->setContentsMargins(cardInset, 0, cardInset, 0);
    return inset;
}

/// Tells of the user's choice, and then shows what became of it.
template <class Control, class Value>
Item bound(std::type_identity_t<Control>* control, void (Control::*signal)(Value),
           std::type_identity_t<std::function<void(Value)>> choose, const std::function<void()>& refresh) {
    // If the setter refuses or changes the value, the refresh puts the control back in step with
    // what is stored. Control is deduced from the signal alone, so a subclass such as PopUpButton
    // can be passed with a signal of QComboBox.
    QObject::connect(control, signal, [choose = std::move(choose), refresh](Value chosen) {
        choose(chosen);
        refresh();
    });
    return {control, refresh};
}

/// The same for a button that ticks, which takes the choice from its toggling: a screen reader's press toggles it
/// without a click. What a refresh sets is no choice, so it holds the button's signals.
Item ticking(QAbstractButton* control, std::function<void(bool checked)> choose, std::function<void()> refresh) {
    const auto quietly = [control, refresh = std::move(refresh)] {
        // Without this, setChecked() inside a refresh would emit toggled, and a value that was
        // merely read would be reported as chosen.
        const QSignalBlocker held(control);
        refresh();
    };
    QObject::connect(control, &QAbstractButton::toggled, [choose = std::move(choose), quietly](bool checked) {
        choose(checked);
        quietly();
    });
    return {control, quietly};
}

} // namespace

Item sections(Items items) {
    return column(std::move(items), sectionGap);
}

Item section(std::string_view header, Items rows, std::string_view footer) {
    auto* card = new Card;
    // The gap is 6 + 1 + 6 = 13: padding, the line, padding. Card paints its lines from the same
    // numbers, so the two have to change together.
    tight<QVBoxLayout>(card, 2 * rowPadding + 1)
        ->setContentsMargins(cardInset, rowPadding + 1, cardInset, rowPadding + 1);
    Items parts{besideCard(text({.weight = QFont::DemiBold}, Caption{std::string(header), Ink::primary})),
                holding(card, std::move(rows))};
    // An empty footer gets no widget at all, so no gap is left under the card.
    if (!footer.empty())
        parts.push_back(besideCard(caption(Caption{std::string(footer)})));
    return column(std::move(parts), 6);
}

Item column(Items items, int spacing) {
    auto* widget = new QWidget;
    tight<QVBoxLayout>(widget, spacing);
    return holding(widget, std::move(items));
}

Item line(Items items) {
    auto* widget = new QWidget;
    auto* layout = tight<QHBoxLayout>(widget, 8);
    // Pushes the items to the right, unless the first one takes the free width itself. Reads the
    // front item, so the list must not be empty.
    if (!fills(items.front().widget))
        layout->addStretch();
    return holding(widget, std::move(items));
}

Item shownWhen(Live<bool> shown, Item item) {
    return {item.widget, [shown = std::move(shown), item] {
                const bool shows = shown();
                // Refreshed before it is shown, so old contents don't flash up. While hidden, the
                // item isn't refreshed, and its live values may go unread.
                if (shows)
                    item.refresh();
                item.widget->setVisible(shows);
            }};
}

Item onAppear(std::function<void()> action, Item item) {
    new AppearanceWatch(*item.widget, std::move(action));
    return item;
}

Item row(Live<Titled> label, Item control) {
    auto* title = new FormText({});
    auto* info = new InfoButton;
    auto* under = new FormText({.points = Look::smallSize});
    // The control's widget may be null, for a row that is just text. It is then left out of the
    // layout, but the item's refresh still runs.
    title->setBuddy(control.widget);

    auto* first = tight<QHBoxLayout>(nullptr, 6);
    // Gives the line a minimum height, so rows with and without a control are equally tall as long
    // as nothing in them is taller.
    first->addStrut(formLineHeight);
    first->addWidget(title);
    first->addWidget(info);
    first->addStretch();
    // A control that fills gets a stretch of 1 and takes the free width; otherwise the spacer
    // before it does, and the control sits at the right edge.
    if (control.widget)
        first->addWidget(control.widget, fills(control.widget) ? 1 : 0);
    auto* widget = new QWidget;
    auto* layout = tight<QVBoxLayout>(widget, 2);
    layout->addLayout(first);
    layout->addWidget(under);

    return {widget, [=, label = std::move(label)] {
                const Titled now = label();
                title->set(now.title);
                info->explain(now.subject.value_or(now.title), now.info.value_or(""));
                info->setVisible(now.info.has_value());
                under->set(now.line.value_or(""), now.color);
                under->setVisible(now.line.has_value());
                layout->setContentsMargins(0, 0, 0, now.line ? 2 : 0);
                // Controls are named after their row for screen readers. A label is left alone,
                // because the name would be read in place of its text, which is the row's value.
                if (control.widget && !qobject_cast<QLabel*>(control.widget))
                    control.widget->setAccessibleName(title->text());
                control.refresh();
            }};
}

Item caption(Live<Caption> caption) {
    return text({.points = Look::smallSize}, std::move(caption));
}

Item shortCaption(Live<Caption> caption) {
    return text({.points = Look::smallSize, .overflow = FormText::Overflow::elideMiddle}, std::move(caption));
}

Item value(Live<std::string> words) {
    Item item =
        text({.overflow = FormText::Overflow::elideMiddle}, [words = std::move(words)] { return Caption{words()}; });
    // The cast holds because text() makes a FormText, which is a QLabel.
    static_cast<QLabel*>(item.widget)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

Item progressBar(Live<double> fraction) {
    auto* bar = new ProgressBar;
    return {bar, [bar, fraction = std::move(fraction)] { bar->setFraction(fraction()); }};
}

Item button(Live<Button> button, std::function<void()> action) {
    auto* control = new QPushButton;
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A click doesn't take the focus from a field being edited, while Tab still reaches the
    // button.
    control->setFocusPolicy(Qt::TabFocus);
    // Unlike the other controls, a button doesn't refresh itself after its action. Changes to its
    // title or state show at the form's next refresh.
    QObject::connect(control, &QPushButton::clicked, [action = std::move(action)] { action(); });
    return {control, [control, button = std::move(button)] {
                const Button now = button();
                control->setText(Look::literalTitle(now.title));
                control->setEnabled(now.enabled);
                control->setToolTip(QString::fromStdString(now.help));
            }};
}

Item toggle(const Binding<bool>& binding) {
    auto* control = new Switch;
    return ticking(control, binding.set, [control, get = binding.get] { control->setChecked(get()); });
}

Item textField(const Binding<std::string>& binding) {
    auto* field = new QLineEdit;
    field->setFixedSize(fieldWidth, formLineHeight);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textEdited reports typing but not setText(), so a refresh is never passed on as the user's
    // input.
    QObject::connect(field, &QLineEdit::textEdited,
                     [set = binding.set](const QString& typed) { set(typed.toStdString()); });
    return {field, [field, get = binding.get] {
                // Setting the same text again would still move the cursor.
                if (const QString now = QString::fromStdString(get()); now != field->text())
                    field->setText(now);
            }};
}

Item radioButton(const Live<RadioRow>& row, Live<bool> chosen, std::function<void()> choose) {
    auto* control = new QRadioButton;
    control->setFocusPolicy(Qt::TabFocus);
    const auto refresh = [control, row, chosen = std::move(chosen)] {
        const RadioRow now = row();
        control->setText(Look::literalTitle(now.name));
        control->setEnabled(now.enabled);
        control->setChecked(chosen());
    };
    // The detail is an item of its own and asks for the row again at each refresh, so it can
    // change along with the name.
    const Item detail = column({caption([row] { return Caption{row().detail}; })}, 0);
    const QStyle& style = *control->style();
    const int indent =
        style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + style.pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    detail.widget->layout()->setContentsMargins(indent, 0, 0, 0);

    // Toggling off is no choice, so just the button that was ticked reports.
    const auto chosenNow = [choose = std::move(choose)](bool checked) {
        if (checked)
            choose();
    };
    // Each radio button gets a column of its own as parent. Qt's automatic exclusion works among
    // siblings, so it doesn't link the rows; a button is unticked when its own refresh finds that
    // it isn't chosen.
    Item item = column({ticking(control, chosenNow, refresh), detail}, 1);
    item.widget->layout()->setContentsMargins(0, 2, 0, 2);
    return item;
}

Item popUp(Live<std::vector<std::string>> titles, const Binding<int>& binding) {
    auto* control = new PopUpButton;
    // Shared, because the refresh function is copied into both the item and the signal's
    // connection. With a list each, one copy wouldn't notice that the other had refilled the menu.
    const auto listed = std::make_shared<std::vector<std::string>>();
    // activated comes from the user's choice and not from setCurrentIndex(), so this refresh needs
    // no blocked signals.
    return bound(control, &QComboBox::activated, binding.set,
                 [control, listed, titles = std::move(titles), get = binding.get] {
                     // The menu is refilled just when the titles differ from those listed last.
                     // The index is set afterwards in either case, since refilling loses the
                     // selection.
                     if (std::vector<std::string> now = titles(); now != *listed) {
                         *listed = std::move(now);
                         control->clear();
                         for (const std::string& title : *listed)
                             control->addItem(QString::fromStdString(title));
                     }
                     control->setCurrentIndex(get());
                 });
}

Item segments(const std::vector<std::string>& titles, const Binding<int>& binding) {
    Items parts;
    // The titles are read once, so the number of segments is fixed from here on, unlike a pop-up's
    // entries. Positions count from 0: with three titles, the last one sets 2.
    for (int position = 0; position < std::ssize(titles); ++position) {
        auto* segment = new Segment(QString::fromStdString(titles[position]));
        // The segment that was chosen before is toggled off as well.
        parts.push_back(ticking(
            segment,
            [position, set = binding.set](bool checked) {
                if (checked)
                    set(position);
            },
            [segment, position, get = binding.get] { segment->setChecked(get() == position); }));
    }
    return holding(new SegmentTrack, std::move(parts));
}

} // namespace qm::Form
