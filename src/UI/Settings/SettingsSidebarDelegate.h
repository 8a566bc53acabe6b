#pragma once

#include <QStyledItemDelegate>

// Draws the settings sidebar's rows: section titles in small bold text (they cannot be chosen), the version line
// in small monospaced text, and a red dot at the end of a row marked as having news (the About row while an
// update is available).
class SettingsSidebarDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, TabRole, MarkedRole };
    enum Kind { tabRow, sectionRow, footerRow };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
