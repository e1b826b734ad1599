#pragma once
#include <QDialog>

class QLineEdit;
class QTabWidget;
class QComboBox;

class QDialogButtonBox;

namespace velkor::gui {

// 确定 (the default) and 取消 for a dialog, accepting and rejecting it.
QDialogButtonBox* OkCancel(QDialog* dialog);

// "延伸设备": extends the marked end of a track object straight on.
class ExtendDeviceDialog : public QDialog {
    Q_OBJECT
public:
    // `obliqueRefused`: why the device cannot bend (the 斜向 page is then
    // disabled with it as tooltip), or null.
    explicit ExtendDeviceDialog(QWidget* parent = nullptr, const char* obliqueRefused = nullptr);
    bool StraightChosen() const;
    int32_t Length() const;
    int32_t Angle() const;
    int32_t ObliqueLength() const;

private:
    QTabWidget* tabs_;
    QLineEdit* straight_;
    QComboBox* angle_;
    QLineEdit* oblique_;
};

}  // namespace velkor::gui
