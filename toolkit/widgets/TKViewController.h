#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Owns one view, created on the first request. Subclasses build their view in loadView()
// (for instance from a .ui file) and finish it in viewDidLoad().
class TKViewController : public QObject
{
    Q_OBJECT
public:
    explicit TKViewController(QObject* parent = nullptr);
    ~TKViewController() override; // deletes the view, wherever it stands

    QWidget* view();
    void setView(QWidget* view);
    bool isViewLoaded() const { return !m_view.isNull(); }

protected:
    virtual QWidget* loadView();
    virtual void viewDidLoad() { }

private:
    QPointer<QWidget> m_view;
};
