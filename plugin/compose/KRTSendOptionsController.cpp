#include "KRTSendOptionsController.h"

#include "KRTDefaults.h"
#include "KRTSendSMSWindowController.h"

#include <DLBundle.h>
#include <GWContact.h>

#include <QBoxLayout>
#include <QCheckBox>
#include <QLocale>
#include <QWidget>

KRTSendOptionsController::KRTSendOptionsController(KRTSendSMSWindowController* window)
    : QObject(window)
    , m_window(window)
{
    QWidget* shown = window->window();
    auto* main = qobject_cast<QVBoxLayout*>(shown->layout());
    auto* status = shown->findChild<QHBoxLayout*>(QStringLiteral("statusRow"));
    if (!main || !status)
        return;
    m_shared = KRTSharedNumbers::fold(window->contacts(), KRTDefaults::sharedDefaults()->phoneRegion());

    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("sendOptionsRow"));
    row->setSpacing(18);
    m_eachNumberOnce = new QCheckBox(shown);
    m_eachNumberOnce->setObjectName(QStringLiteral("eachNumberOnceCheckBox"));
    m_eachNumberOnce->setText(DLLocalizeString(this, QStringLiteral("Send.EachNumberOnce"))
                                  .arg(QLocale().toString(m_shared.foldedCount() + int(m_shared.groups.size()))));
    m_eachNumberOnce->setToolTip(sharedNumbersText());
    m_eachNumberOnce->setChecked(true);
    m_eachNumberOnce->setVisible(!m_shared.groups.isEmpty());
    connect(m_eachNumberOnce, &QCheckBox::toggled, this, &KRTSendOptionsController::recipientsChanged);
    row->addWidget(m_eachNumberOnce);
    row->addStretch(1);
    main->insertLayout(main->indexOf(status) + 1, row);
}

bool KRTSendOptionsController::eachNumberOnce() const
{
    return !m_eachNumberOnce || m_eachNumberOnce->isChecked();
}

QList<GWContact*> KRTSendOptionsController::recipients() const
{
    if (!m_window)
        return {};
    return eachNumberOnce() && !m_shared.groups.isEmpty() ? m_shared.recipients : m_window->contacts();
}

QString KRTSendOptionsController::sharedNumbersText() const
{
    QStringList lines;
    for (const KRTSharedNumbers::Group& group : m_shared.groups) {
        QStringList names;
        for (GWContact* contact : group.folded)
            names << contact->name();
        lines << DLLocalizeString(this, QStringLiteral("Send.SharesNumber"))
                     .arg(names.join(QStringLiteral(", ")), group.number, group.texted->name());
    }
    return lines.join(QLatin1Char('\n'));
}
