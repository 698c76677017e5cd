#pragma once

#include <QDialog>

#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qm {

/// Asks who is sending the log, what happened, and whether the real names may stay in it. It is run once.
class SendLogPanel {
public:
    enum class Choice { send, showZip, cancel };

    struct Setup {
        std::string title;
        std::string message;
        std::string sendTitle;
        /// There is a log drop, so Send needs an address to answer to.
        bool sends = false;
        std::string savedName = {};
        std::string savedEmail = {};
    };

    struct Answer {
        Choice choice = Choice::cancel;
        /// The address is trimmed; the name and the note are as typed.
        std::string name;
        std::string email;
        std::string note;
        bool keepNames = false;
    };

    explicit SendLogPanel(const Setup& setup);

    /// Brings it to the front and waits for the answer. The main queue runs meanwhile.
    Answer run();

private:
    void layOut(const Setup& setup);
    QLayout* keepNamesGroup();
    QLayout* buttonRow(const std::string& sendTitle);
    QPushButton* button(std::string_view title, Choice answer);
    void updateSend();

    QDialog panel{nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint};
    const bool sends;
    Choice choice = Choice::cancel;

    // They belong to the panel.
    QLineEdit* name;
    QLineEdit* email;
    QLabel* emailNote;
    QPlainTextEdit* note;
    QCheckBox* keepNames;
    QPushButton* send = nullptr;
};

} // namespace qm
