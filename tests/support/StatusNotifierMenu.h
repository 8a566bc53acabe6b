#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The menu of a StatusNotifierItem as its panel uses it over the session bus (com.canonical.dbusmenu): the panel
// announces the opening, reads the rows and clicks one.
class StatusNotifierMenu
{
public:
    // The menu of `item`, as a panel's watcher lists it ("<bus name>" or "<bus name>/<object path>"); its rows are
    // read at once.
    explicit StatusNotifierMenu(const QString& item);

    // Whether the rows could be read.
    bool isRead() const { return m_read; }
    // A property of the item itself (org.kde.StatusNotifierItem), such as its Title.
    QVariant itemProperty(const QString& name) const;
    // Whether a row's label (without its mnemonic marks) starts with `label`.
    bool hasRow(const QString& label) const { return row(label) != nullptr; }
    // The properties of the row whose label starts with `label` (its full "label", a "shortcut" …); empty when
    // there is none.
    QVariantMap rowProperties(const QString& label) const;
    // Clicks the row whose label starts with `label`, as the panel does; false when there is none.
    bool click(const QString& label) const;

private:
    struct Row
    {
        QString label;
        int id = 0;
        QVariantMap properties;
    };

    const Row* row(const QString& label) const;

    QString m_service;
    QString m_menuPath;
    bool m_read = false;
    // Every row, submenus' rows included.
    QList<Row> m_rows;
};
