#include "TKSegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

TKSegmentedControl::TKSegmentedControl(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_group(new QButtonGroup(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &TKSegmentedControl::segmentSelected);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TKSegmentedControl::setSegmentCount(int count)
{
    count = qMax(0, count);
    while (m_segments.size() > count) {
        QToolButton* button = m_segments.takeLast();
        m_group->removeButton(button);
        delete button;
    }
    while (m_segments.size() < count) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::TabFocus);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_group->addButton(button, int(m_segments.size()));
        m_layout->addWidget(button);
        m_segments << button;
    }
    restyle();
}

QString TKSegmentedControl::label(int segment) const
{
    QToolButton* button = segmentButton(segment);
    return button ? button->text() : QString();
}

void TKSegmentedControl::setLabel(const QString& label, int segment)
{
    if (QToolButton* button = segmentButton(segment))
        button->setText(label);
}

int TKSegmentedControl::selectedSegment() const
{
    return m_group->checkedId();
}

void TKSegmentedControl::setSelectedSegment(int segment)
{
    if (QToolButton* button = segmentButton(segment)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; lift that to select none.
    m_group->setExclusive(false);
    for (QToolButton* button : std::as_const(m_segments))
        button->setChecked(false);
    m_group->setExclusive(true);
}

QToolButton* TKSegmentedControl::segmentButton(int segment) const
{
    return segment >= 0 && segment < m_segments.size() ? m_segments.at(segment) : nullptr;
}

void TKSegmentedControl::restyle()
{
    // Joined segments: only the outer corners are round.
    for (int i = 0; i < m_segments.size(); ++i) {
        const bool first = i == 0;
        const bool last = i == m_segments.size() - 1;
        m_segments.at(i)->setStyleSheet(
            QStringLiteral("QToolButton { padding: 3px 14px; border: 1px solid palette(mid);"
                           " background: palette(button); %1 %2 %3 }"
                           "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text); }")
                .arg(first ? QStringLiteral("border-top-left-radius: 5px; border-bottom-left-radius: 5px;") : QString(),
                     last ? QStringLiteral("border-top-right-radius: 5px; border-bottom-right-radius: 5px;")
                          : QString(),
                     first ? QString() : QStringLiteral("border-left: none;")));
    }
}
