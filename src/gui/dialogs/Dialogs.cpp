/*
 * OkCancel builds the shared 确定/取消 button row and wires it to the dialog's accept and reject.
 * ExtendDeviceDialog puts two pages in tabs: a straight length, and an angle with an oblique
 * length. The oblique page can be disabled up front with a reason as its tooltip. After exec the
 * caller reads which page was current and that page's values through the getters, which parse the
 * widgets' text.
 */
#include "dialogs/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velkor::gui {

QDialogButtonBox* OkCancel(QDialog* dialog) {
    // The box is parented to the dialog, so the dialog owns and deletes it.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    // Default makes Enter press 确定 and so accept the dialog.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

ExtendDeviceDialog::ExtendDeviceDialog(QWidget* parent, const char* obliqueRefused)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("延伸设备"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    auto* straight = new QWidget(tabs_);
    auto* sf = new QFormLayout(straight);
    straight_ = new QLineEdit(QStringLiteral("0"), straight);
    // The pattern allows zero to six digits, so an emptied field is accepted and reads back as 0
    // through toInt.
    straight_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), straight_));
    sf->addRow(QStringLiteral("像素"), straight_);
    tabs_->addTab(straight, QStringLiteral("延续方向"));
    auto* oblique = new QWidget(tabs_);
    auto* of = new QFormLayout(oblique);
    angle_ = new QComboBox(oblique);
    // The entries are signed degree strings, and Angle parses the chosen one back, for example
    // "-45" into -45.
    for (const char* a : {"-30", "-45", "-60", "30", "45", "60"})
        angle_->addItem(QString::fromUtf8(a));
    oblique_ = new QLineEdit(QStringLiteral("0"), oblique);
    oblique_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), oblique_));
    of->addRow(QStringLiteral("角度"), angle_);
    of->addRow(QStringLiteral("像素"), oblique_);
    // The oblique page's index is kept so that only that page is disabled when bending is refused.
    const int obliqueTab = tabs_->addTab(oblique, QStringLiteral("斜向"));
    if (obliqueRefused) {
        tabs_->setTabEnabled(obliqueTab, false);
        tabs_->setTabToolTip(obliqueTab, QString::fromUtf8(obliqueRefused));
    }
    // Object names let each widget be found by name, independent of layout.
    angle_->setObjectName(QStringLiteral("角度"));
    oblique_->setObjectName(QStringLiteral("斜向像素"));
    straight_->setObjectName(QStringLiteral("像素"));
    tabs_->setObjectName(QStringLiteral("tabs"));
    layout->addWidget(tabs_);
    layout->addWidget(OkCancel(this));
}

// The straight page was added first, so index 0 means the straight page is showing.
bool ExtendDeviceDialog::StraightChosen() const { return tabs_->currentIndex() == 0; }
// Text that does not parse as a number, such as empty text, gives 0.
int32_t ExtendDeviceDialog::Length() const { return straight_->text().toInt(); }
int32_t ExtendDeviceDialog::Angle() const { return angle_->currentText().toInt(); }
int32_t ExtendDeviceDialog::ObliqueLength() const { return oblique_->text().toInt(); }

}  // namespace velkor::gui
