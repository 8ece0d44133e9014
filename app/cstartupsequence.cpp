#include "app/cstartupsequence.h"

#include <QString>

#include "app/grab.h"
#include "app/privacyprivilegeswindow.h"
#include "settings/orvotoolxmlclass.h"

bool CStartupSequence::runPrivacyStep(const std::function<int()>& runDialog,
                                      const std::function<void()>& openPane) {
    if (OrvoToolXmlClass::ShowPrivacyWindow == 0)
        return false;
    const int result = runDialog();
    openPane();
    if (result == 1) {
        OrvoToolXmlClass::ShowPrivacyWindow = 0;
        OrvoToolXmlClass::updateXmlField(OrvoToolXmlClass::filePath,
                                         QStringLiteral("ShowPrivacyWindow"), QString::number(0));
    }
    return true;
}

bool CStartupSequence::runPrivacyStep() {
    return runPrivacyStep(
        [] {
            PrivacyprivilegesWindow dialog;
            return dialog.exec();
        },
        &Grab::SetpTosysCamera);
}
