/*
 * Paints list rows according to the kind stored in each item. Tab rows go through the base class
 * and may get a dot on top; section titles and the footer are drawn here as plain text, without a
 * selection background. The paddings in paint() match the extra height given in sizeHint(), so the
 * two must change together.
 */
#include "UI/Settings/SettingsSidebarDelegate.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>

void SettingsSidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    // An item without this data gives 0, which is tabRow, so it is drawn as an ordinary row.
    const int kind = index.data(KindRole).toInt();
    if (kind == tabRow) {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.data(MarkedRole).toBool()) {
            // With a right edge at x 199 and a centre at y 13, the dot starts at 182, 10 and
            // covers x 182 to 188 and y 10 to 16, centred on the row.
            const QRect dot(option.rect.right() - 7 - 10, option.rect.center().y() - 3, 7, 7);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0xff, 0x3b, 0x30));
            painter->drawEllipse(dot);
            painter->restore();
        }
        return;
    }
    painter->save();
    QFont font = option.font;
    QColor colour = option.palette.color(QPalette::PlaceholderText);
    if (kind == sectionRow) {
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 0.85);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The size comes from the row's font, not from the fixed font that has just replaced it.
        font.setPointSizeF(option.font.pointSizeF() * 0.8);
    }
    painter->setFont(font);
    painter->setPen(colour);
    const QRect text = option.rect.adjusted(8, kind == sectionRow ? 6 : 4, -6, kind == sectionRow ? 0 : -6);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    text.width() * 2));
    painter->restore();
}

// From a base height of 20, a section title gets 26, a tab row its minimum of 28 and the footer
// 30.
QSize SettingsSidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int kind = index.data(KindRole).toInt();
    if (kind == sectionRow)
        size.setHeight(size.height() + 6);
    else if (kind == tabRow)
        size.setHeight(std::max(size.height(), 28));
    else
        size.setHeight(size.height() + 10);
    return size;
}
