#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QToolButton;

// A row of joined segments, one of which is selected. A click selects its segment and emits
// segmentSelected(); setting the selection in code emits nothing.
class TKSegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit TKSegmentedControl(QWidget* parent = nullptr);

    int segmentCount() const { return int(m_segments.size()); }
    // New segments are unlabelled; removed ones take their labels with them.
    void setSegmentCount(int count);

    QString label(int segment) const;
    void setLabel(const QString& label, int segment);

    // -1 when none is selected.
    int selectedSegment() const;
    void setSelectedSegment(int segment);

    QToolButton* segmentButton(int segment) const;

signals:
    void segmentSelected(int segment);

private:
    void restyle();

    QHBoxLayout* m_layout = nullptr;
    QButtonGroup* m_group = nullptr;
    QList<QToolButton*> m_segments;
};
