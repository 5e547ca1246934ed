#include "TKViewController.h"

TKViewController::TKViewController(QObject* parent)
    : QObject(parent)
{ }

TKViewController::~TKViewController()
{
    delete m_view.data();
}

QWidget* TKViewController::view()
{
    if (!m_view) {
        m_view = loadView();
        if (m_view)
            viewDidLoad();
    }
    return m_view;
}

void TKViewController::setView(QWidget* view)
{
    if (view == m_view)
        return;
    delete m_view.data();
    m_view = view;
}

QWidget* TKViewController::loadView()
{
    return new QWidget;
}
