#pragma once
#include <QLocale>

class QCoreApplication;

namespace velkor::gui {

// Qt's own texts (file and colour dialogs, standard buttons) in the
// language of `locale`, from Qt's translations; English stays where Qt has
// none for the locale. Returns whether a translation was installed.
bool InstallQtTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

}  // namespace velkor::gui
