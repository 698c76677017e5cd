#pragma once

#include "QMHost/Bundle.h"
#include "QMHost/Libraries.h"

#include <QDialog>

namespace qm {

/// The application's icon, name, version and credits.
class AboutPanel final : public QDialog {
public:
    AboutPanel(const host::Bundle& bundle, const host::Libraries& libraries);
};

} // namespace qm
