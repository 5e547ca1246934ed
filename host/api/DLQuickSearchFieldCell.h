#pragma once

#include <QObject>

class DLQuickSearchField;

// The look of the host's quick-search field: a magnifier in front, a placeholder and a
// clear button.
class DLQuickSearchFieldCell : public QObject
{
    Q_OBJECT
public:
    explicit DLQuickSearchFieldCell(DLQuickSearchField* field);
};
