#pragma once

#include "Quillmar/shell/Look.h"

#include <QLabel>

#include <string_view>

namespace qm {

enum class Ink { primary, secondary, orange, red };

/// Plain text that is as wide as it would like to be where there is room, and wraps or shortens itself where not.
class FormText : public QLabel {
public:
    enum class Overflow { wrap, elideMiddle };
    struct Style {
        int points = Look::standardSize;
        QFont::Weight weight = QFont::Normal;
        Overflow overflow = Overflow::wrap;
    };

    explicit FormText(const Style& style);

    void set(std::string_view text, Ink ink = Ink::primary);
    Ink ink() const { return ink_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {1, fontMetrics().height()}; }
    int heightForWidth(int width) const override;

private:
    /// As Qt's text flags.
    int wrapping(int width) const;
    void paintEvent(QPaintEvent* event) override;

    Ink ink_ = Ink::primary;
};

} // namespace qm
