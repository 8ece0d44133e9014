#include "app/cstartupsequence.h"

#include <QString>

#include "app/csessionfacts.h"
#include "app/privacyprivilegeswindow.h"
#include "settings/orvotoolxmlclass.h"

bool CStartupSequence::runPrivacyStep(const std::function<int()>& runDialog) {
    if (OrvoToolXmlClass::ShowPrivacyWindow == 0)
        return false;
    if (runDialog() == 1) {
        OrvoToolXmlClass::ShowPrivacyWindow = 0;
        OrvoToolXmlClass::updateXmlField(OrvoToolXmlClass::filePath,
                                         QStringLiteral("ShowPrivacyWindow"), QString::number(0));
    }
    return true;
}

bool CStartupSequence::runPrivacyStep(const CSessionFacts& facts, const IOverlayWindows& windows) {
    return runPrivacyStep([&facts, &windows] {
        PrivacyprivilegesWindow dialog(facts, nullptr, windows);
        return dialog.exec();
    });
}
