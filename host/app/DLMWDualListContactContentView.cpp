/*
 * Fills the view with the window's list and detail and lays a slide-over panel on top to show one
 * object. The panel is built by the first pushSlideover() and then reused; closing hides it and
 * lets go of its object. It stands outside the view's layout, so placePanel() sets its geometry on
 * each push and resize, and raise() keeps it above the content.
 */
#include "DLMWDualListContactContentView.h"

#include <DLBundle.h>
#include <DLObjectTabView.h>
#include <DLPObject.h>
#include <GWContact.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QResizeEvent>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

// Starts at the view itself and climbs through its parents, so the nearest host wins. The host
// interface is not a QWidget, which is why a dynamic_cast is needed. A null view gives nullptr.
DLSlideoverHost* DLFirstEnclosingSlideoverHost(QWidget* view)
{
    for (QWidget* w = view; w; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<DLSlideoverHost*>(w))
            return host;
    }
    return nullptr;
}

DLMWDualListContactContentView::DLMWDualListContactContentView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("contactContentView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void DLMWDualListContactContentView::setContent(QWidget* content)
{
    content->setParent(this);
    layout()->addWidget(content);
    // A newly added child is stacked on top, so an existing panel has to be raised above it again.
    if (m_panel)
        m_panel->raise();
}

QWidget* DLMWDualListContactContentView::pushSlideover(DLPObject* object, bool editing)
{
    if (!object)
        return nullptr;
    if (!m_panel) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("slideoverPanel"));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(panel);
        auto* header = new QHBoxLayout;
        m_panelTitle = new QLabel(panel);
        // A stored name is shown as it is, never as markup.
        m_panelTitle->setTextFormat(Qt::PlainText);
        QFont titleFont = m_panelTitle->font();
        titleFont.setBold(true);
        m_panelTitle->setFont(titleFont);
        header->addWidget(m_panelTitle, 1);
        auto* close = new QToolButton(panel);
        close->setObjectName(QStringLiteral("slideoverClose"));
        close->setText(QStringLiteral("×"));
        close->setToolTip(DLLocalizeString(this, QStringLiteral("Slideover.Close")));
        close->setAutoRaise(true);
        connect(close, &QToolButton::clicked, this, &DLMWDualListContactContentView::closeSlideover);
        header->addWidget(close);
        layout->addLayout(header);
        m_panelTabs = new DLObjectTabView(QString::fromLatin1(DLObjectTabView::ContactTabViewIdentifier), panel);
        layout->addWidget(m_panelTabs, 1);
        // The tabs follow the database; the name above them too.
        connect(m_panelTabs, &DLObjectTabView::modelDidRefresh, this, [this] {
            if (auto* contact = qobject_cast<GWContact*>(m_panelTabs->model()))
                m_panelTitle->setText(contact->name());
        });
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), panel);
        // Escape closes the panel only while the focus is in it or its children, which is why
        // pushSlideover() gives it the focus.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, &DLMWDualListContactContentView::closeSlideover);
        m_panel = panel;
    }
    m_editing = editing;
    auto* contact = qobject_cast<GWContact*>(object);
    m_panelTitle->setText(contact ? contact->name() : object->entityName());
    // The contact tabs show contacts; another object gets the title alone.
    m_panelTabs->setModel(contact);
    m_panelTabs->setVisible(contact != nullptr);
    // Placed after the tabs are filled or hidden, because the panel's minimum width depends on
    // them.
    placePanel();
    m_panel->show();
    m_panel->raise();
    m_panel->setFocus();
    return m_panel;
}

QWidget* DLMWDualListContactContentView::currentSlideover() const
{
    // A closed panel still exists but is hidden, so visibility decides. isVisible() is also false
    // while the whole window is hidden.
    return m_panel && m_panel->isVisible() ? m_panel.data() : nullptr;
}

void DLMWDualListContactContentView::closeSlideover()
{
    if (m_panel) {
        m_panel->hide();
        m_panelTabs->setModel(nullptr);
    }
}

DLPObject* DLMWDualListContactContentView::slideoverObject() const
{
    return currentSlideover() ? m_panelTabs->model() : nullptr;
}

void DLMWDualListContactContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void DLMWDualListContactContentView::placePanel()
{
    if (!m_panel)
        return;
    // Over the detail: the right half of the view, never narrower than its own contents.
    const int panelWidth = qMin(width(), qMax(width() / 2, m_panel->minimumSizeHint().width()));
    // With a view 1000 wide and a minimum of 600, the panel takes 600 from x = 400; with a minimum
    // of 300 it takes half, 500. In a view only 400 wide it covers all 400.
    m_panel->setGeometry(width() - panelWidth, 0, panelWidth, height());
}
