#pragma once

#include <TKLayoutConstraint.h>
#include <TKViewController.h>

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class TKConstraintLayout;
class TKViewController;

// Holds one content view that fills it, replaced at once or with a transition: the
// container fades out, resizes to the new view's size, and fades back in with it.
// A view that leaves the container is hidden and stays its child until its owner takes
// it back (view controllers delete their own views).
class KRTContainerView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double alphaValue READ alphaValue WRITE setAlphaValue)
public:
    using Completion = std::function<void()>;

    // Milliseconds of each of the three phases of the transition.
    static constexpr int PhaseDuration = 200;

    explicit KRTContainerView(QWidget* parent = nullptr);
    ~KRTContainerView() override;

    QWidget* contentView() const { return m_contentView; }
    void setContentView(QWidget* view);
    // Animated needs useAutoLayout; the completion runs after the last phase, or before
    // the call returns when not animated.
    void setContentView(QWidget* view, bool animated, Completion completion);

    TKViewController* contentViewController() const { return m_contentViewController; }
    void setContentViewController(TKViewController* controller);
    void setContentViewController(TKViewController* controller, bool animated, Completion completion);

    bool useAutoLayout() const { return m_useAutoLayout; }
    void setUseAutoLayout(bool use) { m_useAutoLayout = use; }

    // An invalid colour paints nothing. Setting it does not repaint by itself.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }

    // The opacity of the whole container, content included.
    double alphaValue() const;
    void setAlphaValue(double alpha);

    bool isTransitionRunning() const { return m_transitions > 0; }
    TKConstraintLayout* constraintLayout() const { return m_layout; }
    // The two priority-750 size constraints while a transition resizes the container.
    QList<TKLayoutConstraintPtr> temporarySizeConstraints() const;

signals:
    // 1 fade out, 2 resize, 3 fade in.
    void transitionPhaseFinished(int phase);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Transition;
    void removeContentView();
    void installContentView(QWidget* view);
    void applyRequestedSize(const QSize& size);
    void startResizePhase(const std::shared_ptr<Transition>& transition);
    void finishResizePhase(const std::shared_ptr<Transition>& transition);

    TKConstraintLayout* m_layout = nullptr;
    QPointer<QWidget> m_contentView;
    QPointer<TKViewController> m_contentViewController;
    QList<TKLayoutConstraintPtr> m_edgeConstraints;
    QList<TKLayoutConstraintPtr> m_sizeConstraints;
    bool m_useAutoLayout = false;
    QColor m_backgroundColor;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    int m_transitions = 0;
};
