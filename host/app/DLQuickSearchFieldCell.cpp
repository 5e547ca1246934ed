/*
 * Dresses a search field once, at construction: placeholder, tool tip, clear button and a leading
 * magnifier icon. The field is the cell's parent and so owns it.
 */
#include "DLQuickSearchFieldCell.h"

#include "DLBundle.h"
#include "DLQuickSearchField.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>

namespace {

// A magnifier drawn in the field's text colour, so it suits light and dark palettes.
QIcon magnifier(const QColor& colour)
{
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 3.0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawEllipse(QRectF(6, 6, 14, 14));
    p.drawLine(QPointF(18, 18), QPointF(26, 26));
    return QIcon(pixmap);
}

} // namespace

DLQuickSearchFieldCell::DLQuickSearchFieldCell(DLQuickSearchField* field)
    : QObject(field)
{
    field->setPlaceholderText(
        DLLocalizeString(QStringLiteral("DLQuickSearchView"), QStringLiteral("QuickSearch.Placeholder")));
    field->setToolTip(DLLocalizeString(QStringLiteral("DLQuickSearchView"), QStringLiteral("QuickSearch.Help")));
    field->setClearButtonEnabled(true);
    // The placeholder colour is read here once and painted into the icon's pixels.
    QColor colour = field->palette().color(QPalette::PlaceholderText);
    field->addAction(magnifier(colour), QLineEdit::LeadingPosition);
}
