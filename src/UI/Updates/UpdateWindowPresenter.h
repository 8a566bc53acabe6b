#pragma once

#include <QPointer>

struct UpdateCheckOutcome;
class UpdateWindow;

// Shows the outcome of an update check the person asked for in the one update window, in front of other
// applications: a later outcome replaces an earlier window still open. The window goes with the presenter.
class UpdateWindowPresenter
{
public:
    UpdateWindowPresenter() = default;
    ~UpdateWindowPresenter();
    UpdateWindowPresenter(const UpdateWindowPresenter&) = delete;
    UpdateWindowPresenter& operator=(const UpdateWindowPresenter&) = delete;

    void show(const UpdateCheckOutcome& outcome);

private:
    QPointer<UpdateWindow> m_window;
};
