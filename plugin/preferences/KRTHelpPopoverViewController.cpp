#include "KRTHelpPopoverViewController.h"

#include "ui_KRTHelpPopoverViewController.h"

#include <KRTHelper.h>
#include <QWidgetKRF.h>

#include <DLBundle.h>
#include <DLDocument.h>
#include <TKPopover.h>

#include <QFont>
#include <QFontInfo>
#include <QTextDocumentFragment>

namespace {

struct HelpKeys
{
    const char* className;
    const char* help;
    const char* link;
};

constexpr HelpKeys kHelpKeys[] = {
    {"KRTAppleMessagesPreferencesViewController", "Help.AppleMessages", "HelpLink.AppleMessages"},
    {"KRTTwilioPreferencesViewController", "Help.Twilio", "HelpLink.Twilio"},
    {"KRTWhateverMobilePreferencesViewController", "Help.WhateverMobile", "HelpLink.WhateverMobile"},
};

} // namespace

KRTHelpPopoverViewController::KRTHelpPopoverViewController(const QString& className, QObject* parent)
    : TKViewController(parent)
    , m_className(className)
    , m_popover(std::make_unique<TKPopover>())
{
    connect(m_popover.get(), &TKPopover::didClose, this, &QObject::deleteLater);
}

KRTHelpPopoverViewController::~KRTHelpPopoverViewController()
{
    // The popover owns the view once shown; it goes first, so the view is deleted once.
    m_popover.reset();
}

QLabel* KRTHelpPopoverViewController::helpTextLabel() const
{
    return m_ui ? m_ui->helpTextLabel : nullptr;
}

QLabel* KRTHelpPopoverViewController::linkTextLabel() const
{
    return m_ui ? m_ui->linkTextLabel : nullptr;
}

QWidget* KRTHelpPopoverViewController::loadView()
{
    m_ui = std::make_unique<Ui::KRTHelpPopoverViewController>();
    return krtViewFromLayout(*m_ui, DLBundle::bundleForClass(QStringLiteral("KRTHelpPopoverViewController")));
}

void KRTHelpPopoverViewController::viewDidLoad()
{
    // Links open through the host, which knows how to reach the browser.
    connect(m_ui->linkTextLabel, &QLabel::linkActivated, this, [](const QString& link) { DLWorkspace::openURL(link); });
    for (const HelpKeys& keys : kHelpKeys) {
        if (m_className != QLatin1String(keys.className))
            continue;
        m_ui->helpTextLabel->setText(DLLocalizeString(this, QString::fromLatin1(keys.help)));
        const QString html = DLLocalizeString(this, QString::fromLatin1(keys.link));
        // The wrapper sizes the text in pixels; a font of as many points as the label has
        // pixels keeps the links as large as the help text above them.
        QFont font = m_ui->linkTextLabel->font();
        font.setPointSize(QFontInfo(font).pixelSize());
        m_ui->linkTextLabel->setText(KRTHelper::stringFromHTML(html, &font).toHtml());
        return;
    }
}

void KRTHelpPopoverViewController::showRelativeToView(QWidget* view, int preferredEdge)
{
    showRelativeToView(view, preferredEdge, nullptr);
}

void KRTHelpPopoverViewController::showRelativeToView(QWidget* view, int preferredEdge, QWidget* explained)
{
    QWidget* content = this->view();
    m_popover->setBehavior(TKPopover::Semitransient);
    m_popover->setContentWidget(content);
    const QRect keepClear = explained ? QRect(explained->mapToGlobal(QPoint(0, 0)), explained->size()) : QRect();
    m_popover->show(view, preferredEdge, keepClear);
    if (!m_popover->isShown())
        deleteLater();
}
