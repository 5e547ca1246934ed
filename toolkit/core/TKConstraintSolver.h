#pragma once

#include <QString>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

// Raised when required constraints contradict each other; the text names them.
class TKConstraintError : public std::runtime_error
{
public:
    explicit TKConstraintError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// An incremental simplex solver for linear equalities and inequalities with strengths
// (the Cassowary method): required constraints hold exactly, weaker ones are satisfied as
// well as their strengths allow, and edit variables take suggested values cheaply.
class TKConstraintSolver
{
public:
    // Strengths of non-required constraints grow steeply with the priority so that one
    // higher-priority constraint outweighs many lower ones.
    static constexpr double RequiredPriority = 1000.0;
    static double strengthForPriority(double priority);

    struct Term
    {
        int variable;
        double coefficient;
    };
    enum Relation { LessOrEqual = -1, Equal = 0, GreaterOrEqual = 1 };

    TKConstraintSolver();
    ~TKConstraintSolver();
    TKConstraintSolver(const TKConstraintSolver&) = delete;
    TKConstraintSolver& operator=(const TKConstraintSolver&) = delete;

    int newVariable();
    double value(int variable) const;

    // Adds "sum(terms) + constant  relation  0"; answers a handle for removal.
    // Throws TKConstraintError when a required constraint cannot be satisfied; the
    // solver is then unchanged.
    int addConstraint(const std::vector<Term>& terms, double constant, Relation relation, double priority);
    void removeConstraint(int handle);
    bool hasConstraint(int handle) const;

    // An edit variable takes suggested values at the given (non-required) priority.
    void addEditVariable(int variable, double priority);
    void removeEditVariable(int variable);
    bool hasEditVariable(int variable) const;
    void suggestValue(int variable, double value);

    // Pivots allowed per optimisation before the solver gives up with an error.
    static constexpr int MaximumPivots = 100000;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
