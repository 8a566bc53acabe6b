#pragma once

#include "App/UpdateCheckOutcome.h"

#include <QDialog>

class QLabel;

// The small window that shows the outcome of an update check the person asked for: the found version with a
// button that opens its download page in the browser, or that no newer version exists, or that the check failed.
// A view over UpdateCheckOutcome, shown without blocking anything; a button, Return or Escape closes it.
class UpdateWindow : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateWindow(const UpdateCheckOutcome& outcome, QWidget* parent = nullptr);

private:
    void openDownloadPage();

    UpdateCheckOutcome m_outcome;
    QLabel* m_detail = nullptr;
};
