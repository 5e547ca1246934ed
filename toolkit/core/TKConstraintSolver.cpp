/*
 * Solves linear equations and inequalities with priorities by an incremental simplex method.
 * addConstraint() turns a constraint into a tableau row, makes one of its symbols basic and
 * minimises the objective, the weighted sum of the violations of non-required constraints.
 * removeConstraint() takes the row out again by its marker symbol, and suggestValue() shifts the
 * constants of an edit constraint and repairs the tableau with the dual method instead of solving
 * afresh. All of this works on the shared tableau in Impl, which must be optimal between calls
 * because the dual method starts from an optimum.
 */
#include "TKConstraintSolver.h"

#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

namespace {

// Repeated pivoting leaves rounding residue; a magnitude below this counts as zero.
constexpr double kEpsilon = 1.0e-8;

bool nearZero(double value)
{
    return std::fabs(value) < kEpsilon;
}

// External symbols are the caller's variables and may have any sign. Slack and Error symbols must
// stay at or above zero. Dummy symbols mark required equalities and may never enter the basis, as
// that would let the equality be violated.
enum class SymbolType { Invalid, External, Slack, Error, Dummy };

// Compared by id alone, so maps run in order of creation and the choice of pivots is the same on
// every run.
struct Symbol
{
    long id = 0;
    SymbolType type = SymbolType::Invalid;
    bool valid() const { return type != SymbolType::Invalid; }
    bool operator<(const Symbol& other) const { return id < other.id; }
    bool operator==(const Symbol& other) const { return id == other.id; }
};

// One row of the tableau: basic = constant + sum(coefficient * symbol).
class Row
{
public:
    Row() = default;
    explicit Row(double constant)
        : m_constant(constant)
    { }

    double constant() const { return m_constant; }
    const std::map<Symbol, double>& cells() const { return m_cells; }

    double add(double value) { return m_constant += value; }

    // Cells that cancel out are erased, so a symbol present in a row has a coefficient that
    // counts. Without that, a residue such as 1e-17 could be picked as a pivot and dividing by it
    // would blow up the row.
    void insert(const Symbol& symbol, double coefficient = 1.0)
    {
        auto it = m_cells.find(symbol);
        if (it == m_cells.end()) {
            if (!nearZero(coefficient))
                m_cells.emplace(symbol, coefficient);
            return;
        }
        it->second += coefficient;
        if (nearZero(it->second))
            m_cells.erase(it);
    }

    void insert(const Row& other, double coefficient = 1.0)
    {
        m_constant += other.m_constant * coefficient;
        for (const auto& [symbol, c] : other.m_cells)
            insert(symbol, c * coefficient);
    }

    void remove(const Symbol& symbol) { m_cells.erase(symbol); }

    void reverseSign()
    {
        m_constant = -m_constant;
        for (auto& cell : m_cells)
            cell.second = -cell.second;
    }

    // Solves "0 = this" for `symbol`, which must be in the row.
    void solveFor(const Symbol& symbol)
    {
        // From 0 = -10 + 2x + s the factor is -1/2, giving x = 5 - 0.5s. The symbol's own cell
        // goes first so that it does not appear on both sides. The iterator is used unchecked,
        // hence the precondition.
        auto it = m_cells.find(symbol);
        const double coefficient = -1.0 / it->second;
        m_cells.erase(it);
        m_constant *= coefficient;
        for (auto& cell : m_cells)
            cell.second *= coefficient;
    }

    // Solves "lhs = this" for `rhs`.
    void solveFor(const Symbol& lhs, const Symbol& rhs)
    {
        // Moves lhs to the right-hand side first: a = 10 - 2s becomes 0 = 10 - 2s - a, and then s
        // = 5 - 0.5a.
        insert(lhs, -1.0);
        solveFor(rhs);
    }

    double coefficientFor(const Symbol& symbol) const
    {
        auto it = m_cells.find(symbol);
        return it == m_cells.end() ? 0.0 : it->second;
    }

    // Replaces the symbol by its definition. The cell is erased before the row is added, so the
    // old coefficient does not survive beside the new terms.
    void substitute(const Symbol& symbol, const Row& row)
    {
        auto it = m_cells.find(symbol);
        if (it == m_cells.end())
            return;
        const double coefficient = it->second;
        m_cells.erase(it);
        insert(row, coefficient);
    }

private:
    double m_constant = 0.0;
    std::map<Symbol, double> m_cells;
};

// The symbols by which a constraint is found again in the tableau. `marker` is set for all
// constraints; `other` is valid only for those that are not required.
struct Tag
{
    Symbol marker;
    Symbol other;
};

struct ConstraintRecord
{
    std::vector<TKConstraintSolver::Term> terms;
    double constant = 0.0;
    TKConstraintSolver::Relation relation = TKConstraintSolver::Equal;
    // Must remain the weight given to the error symbols in the objective, because removal
    // subtracts the same amount.
    double strength = 0.0;
    bool required = true;
    Tag tag;
};

struct EditInfo
{
    int constraint = 0;
    // The value last suggested; the next suggestion is applied as the difference from it.
    double constant = 0.0;
};

} // namespace

struct TKConstraintSolver::Impl
{
    // Starts at 1, leaving 0 to the invalid symbol.
    long nextSymbolId = 1;
    int nextHandle = 1;
    std::vector<Symbol> variables; // external symbol of each variable
    std::map<int, ConstraintRecord> constraints;
    // Keyed by basic symbol. A basic symbol does not appear inside any row, and the symbols inside
    // rows have the value 0, so the value of a basic symbol is simply its row's constant.
    std::map<Symbol, Row> rows;
    std::unordered_map<int, EditInfo> edits;
    // Basic symbols whose constant may have become negative. Entries can be repeated or out of
    // date; dualOptimize() checks them again when it takes them.
    std::vector<Symbol> infeasibleRows;
    Row objective;
    // The temporary objective of addWithArtificialVariable(). substitute() keeps it in step with
    // the rows while it exists.
    std::unique_ptr<Row> artificial;

    Symbol makeSymbol(SymbolType type) { return Symbol{nextSymbolId++, type}; }

    // Builds the row for "terms + constant = 0", adds the constraint's own symbols and notes them
    // in the record's tag. For a constraint that is not required it also charges the error symbols
    // to the objective, so the call changes more than its result.
    Row createRow(ConstraintRecord& record)
    {
        Row row(record.constant);
        for (const Term& term : record.terms) {
            if (nearZero(term.coefficient))
                continue;
            const Symbol symbol = variables.at(term.variable);
            // A basic variable is replaced by its row, since rows may refer to non-basic symbols
            // only.
            auto it = rows.find(symbol);
            if (it != rows.end())
                row.insert(it->second, term.coefficient);
            else
                row.insert(symbol, term.coefficient);
        }
        switch (record.relation) {
        case LessOrEqual:
        case GreaterOrEqual: {
            // expression <= 0 becomes expression + slack = 0 with slack >= 0.
            const double coefficient = record.relation == LessOrEqual ? 1.0 : -1.0;
            const Symbol slack = makeSymbol(SymbolType::Slack);
            record.tag.marker = slack;
            row.insert(slack, coefficient);
            // The error symbol takes up the excess. For x - 10 <= 0 with x at 13, x - 10 + slack -
            // error = 0 gives an error of 3, which costs 3 times the strength.
            if (!record.required) {
                const Symbol error = makeSymbol(SymbolType::Error);
                record.tag.other = error;
                row.insert(error, -coefficient);
                objective.insert(error, record.strength);
            }
            break;
        }
        case Equal:
            // The deviation is split in two because error symbols cannot be negative: `plus` is
            // how far the expression lies above zero, `minus` how far below.
            if (!record.required) {
                const Symbol plus = makeSymbol(SymbolType::Error);
                const Symbol minus = makeSymbol(SymbolType::Error);
                record.tag.marker = plus;
                record.tag.other = minus;
                row.insert(plus, -1.0);
                row.insert(minus, 1.0);
                objective.insert(plus, record.strength);
                objective.insert(minus, record.strength);
            } else {
                // The dummy stands for zero and changes nothing in the equation; it lets
                // removeConstraint() find the constraint later.
                const Symbol dummy = makeSymbol(SymbolType::Dummy);
                record.tag.marker = dummy;
                row.insert(dummy);
            }
            break;
        }
        // A row stands for "0 = row", so its sign is free. The simplex steps need a constant that
        // is not negative.
        if (row.constant() < 0.0)
            row.reverseSign();
        return row;
    }

    // Picks a symbol that can become basic at once. An external one suits as it may take any sign;
    // otherwise a new slack or error symbol with a negative coefficient, which solves to a value
    // of zero or more. The two symbols of a non-required constraint have opposite signs, so one of
    // them fits if no external symbol does, and just required constraints come back without a
    // subject.
    static Symbol chooseSubject(const Row& row, const Tag& tag)
    {
        for (const auto& [symbol, c] : row.cells())
            if (symbol.type == SymbolType::External)
                return symbol;
        if (tag.marker.type == SymbolType::Slack || tag.marker.type == SymbolType::Error)
            if (row.coefficientFor(tag.marker) < 0.0)
                return tag.marker;
        if (tag.other.type == SymbolType::Slack || tag.other.type == SymbolType::Error)
            if (row.coefficientFor(tag.other) < 0.0)
                return tag.other;
        return {};
    }

    static bool allDummies(const Row& row)
    {
        for (const auto& cell : row.cells())
            if (cell.first.type != SymbolType::Dummy)
                return false;
        return true;
    }

    static Symbol anyPivotableSymbol(const Row& row)
    {
        for (const auto& cell : row.cells())
            if (cell.first.type == SymbolType::Slack || cell.first.type == SymbolType::Error)
                return cell.first;
        return {};
    }

    void substitute(const Symbol& symbol, const Row& row)
    {
        for (auto& [basic, r] : rows) {
            r.substitute(symbol, row);
            // External symbols may be negative; for the others a negative constant breaks the rule
            // and is queued for dualOptimize().
            if (basic.type != SymbolType::External && r.constant() < 0.0)
                infeasibleRows.push_back(basic);
        }
        objective.substitute(symbol, row);
        if (artificial)
            artificial->substitute(symbol, row);
    }

    // Entering symbol: the first (lowest id) non-dummy symbol with a negative
    // coefficient, which with the ordered leaving choice keeps the simplex from cycling.
    static Symbol enteringSymbol(const Row& objectiveRow)
    {
        for (const auto& [symbol, c] : objectiveRow.cells())
            if (symbol.type != SymbolType::Dummy && c < 0.0)
                return symbol;
        return {};
    }

    // The row that limits the growth of the entering symbol most. With 10 - 2e and 4 - e the
    // limits are 5 and 4, so the second leaves; choosing the first would drive the second to -1.
    // Ties go to the lowest id because the comparison is strict. end() means that nothing limits
    // the symbol.
    std::map<Symbol, Row>::iterator leavingRow(const Symbol& entering)
    {
        double ratio = std::numeric_limits<double>::max();
        auto found = rows.end();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if (it->first.type == SymbolType::External)
                continue;
            const double c = it->second.coefficientFor(entering);
            if (c < 0.0) {
                const double r = -it->second.constant() / c;
                if (r < ratio) {
                    ratio = r;
                    found = it;
                }
            }
        }
        return found;
    }

    // Pivots until no non-dummy symbol would lower the objective. The argument must be `objective`
    // or `*artificial` itself, since substitute() updates those in place; a copy would never
    // change and the loop would run to the pivot limit.
    void optimize(const Row& objectiveRow)
    {
        for (int pivots = 0;; ++pivots) {
            if (pivots > MaximumPivots)
                throw TKConstraintError(
                    QStringLiteral("The layout solver gave up after %1 pivots.").arg(MaximumPivots));
            const Symbol entering = enteringSymbol(objectiveRow);
            if (!entering.valid())
                return;
            auto it = leavingRow(entering);
            if (it == rows.end())
                throw TKConstraintError(QStringLiteral("The layout objective is unbounded."));
            const Symbol leaving = it->first;
            // Taken out of the map before substitute() runs, so the row is not substituted into
            // itself, and stored under its new basic symbol afterwards.
            Row row = std::move(it->second);
            rows.erase(it);
            row.solveFor(leaving, entering);
            substitute(entering, row);
            rows[entering] = std::move(row);
        }
    }

    Symbol dualEnteringSymbol(const Row& row) const
    {
        Symbol entering;
        double ratio = std::numeric_limits<double>::max();
        // Takes the smallest ratio of objective coefficient to row coefficient, which keeps the
        // objective's coefficients from going negative. With objective coefficients 6 and 4 and
        // row coefficients 2 and 1 the ratios are 3 and 4, so the first symbol enters.
        for (const auto& [symbol, c] : row.cells()) {
            if (c > 0.0 && symbol.type != SymbolType::Dummy) {
                const double r = objective.coefficientFor(symbol) / c;
                if (r < ratio) {
                    ratio = r;
                    entering = symbol;
                }
            }
        }
        return entering;
    }

    // Repairs rows with negative constants while the objective stays optimal. A pivot can make
    // further rows negative, and substitute() adds these to the queue, so the loop runs until it
    // is empty.
    void dualOptimize()
    {
        int pivots = 0;
        while (!infeasibleRows.empty()) {
            if (++pivots > MaximumPivots) {
                infeasibleRows.clear();
                throw TKConstraintError(
                    QStringLiteral("The layout solver gave up after %1 pivots.").arg(MaximumPivots));
            }
            const Symbol leaving = infeasibleRows.back();
            infeasibleRows.pop_back();
            auto it = rows.find(leaving);
            // The symbol may have left the basis or recovered since it was queued.
            if (it == rows.end() || nearZero(it->second.constant()) || it->second.constant() >= 0.0)
                continue;
            const Symbol entering = dualEnteringSymbol(it->second);
            if (!entering.valid())
                throw TKConstraintError(QStringLiteral("The layout solver met an internal inconsistency."));
            Row row = std::move(it->second);
            rows.erase(it);
            row.solveFor(leaving, entering);
            substitute(entering, row);
            rows[entering] = std::move(row);
        }
    }

    // Used for a required constraint without a ready subject. The row is first made equal to an
    // artificial symbol, and that symbol is minimised: if it reaches zero, a point exists that
    // satisfies the new constraint along with the required ones already there. Returns false if
    // not.
    bool addWithArtificialVariable(const Row& row)
    {
        // Typed as a slack so that leavingRow() may pick it, which it does not do for external
        // symbols.
        const Symbol art = makeSymbol(SymbolType::Slack);
        rows[art] = row;
        artificial = std::make_unique<Row>(row);
        optimize(*artificial);
        const bool success = nearZero(artificial->constant());
        artificial.reset();

        auto it = rows.find(art);
        if (!success) {
            // The artificial row never served as a pivot row, so dropping it restores the
            // system without the new constraint; pivoting it in would impose it.
            if (it != rows.end())
                rows.erase(it);
            for (auto& entry : rows)
                entry.second.remove(art);
            objective.remove(art);
            infeasibleRows.clear();
            // The search for a feasible point moved the solution; return to the optimum.
            optimize(objective);
            return false;
        }
        // The symbol can still be basic with the value zero. It is exchanged for a slack or error
        // symbol so that the constraint stays in the tableau without it.
        if (it != rows.end()) {
            Row basicRow = std::move(it->second);
            rows.erase(it);
            if (basicRow.cells().empty())
                return success;
            const Symbol entering = anyPivotableSymbol(basicRow);
            if (!entering.valid())
                return false;
            basicRow.solveFor(art, entering);
            substitute(entering, basicRow);
            rows[entering] = std::move(basicRow);
        }
        for (auto& entry : rows)
            entry.second.remove(art);
        objective.remove(art);
        return success;
    }

    // The row to pivot out when a constraint's marker leaves the tableau.
    std::map<Symbol, Row>::iterator markerLeavingRow(const Symbol& marker)
    {
        const double dmax = std::numeric_limits<double>::max();
        double r1 = dmax;
        double r2 = dmax;
        auto end = rows.end();
        auto first = end, second = end, third = end;
        for (auto it = rows.begin(); it != end; ++it) {
            const double c = it->second.coefficientFor(marker);
            if (c == 0.0)
                continue;
            if (it->first.type == SymbolType::External) {
                third = it;
            } else if (c < 0.0) {
                const double r = -it->second.constant() / c;
                if (r < r1) {
                    r1 = r;
                    first = it;
                }
            } else {
                const double r = it->second.constant() / c;
                if (r < r2) {
                    r2 = r;
                    second = it;
                }
            }
        }
        if (first != end)
            return first;
        if (second != end)
            return second;
        return third;
    }

    void removeMarkerEffects(const Symbol& marker, double strength)
    {
        // If the error symbol is basic, the objective holds its row in its place, so the weight
        // has to be subtracted through that row.
        auto it = rows.find(marker);
        if (it != rows.end())
            objective.insert(it->second, -strength);
        else
            objective.insert(marker, -strength);
    }
};

double TKConstraintSolver::strengthForPriority(double priority)
{
    if (priority >= RequiredPriority)
        return std::numeric_limits<double>::infinity();
    // 250 apart is a factor of 100: 250 -> 1e2, 750 -> 1e6, 999 -> ~1e8.
    return std::pow(10.0, std::max(priority, 0.0) / 125.0);
}

TKConstraintSolver::TKConstraintSolver()
    : d(std::make_unique<Impl>())
{ }

TKConstraintSolver::~TKConstraintSolver() = default;

int TKConstraintSolver::newVariable()
{
    d->variables.push_back(d->makeSymbol(SymbolType::External));
    return int(d->variables.size()) - 1;
}

// A variable without a row is not basic and therefore 0, as is one that no constraint mentions
// yet. An unknown index also gives 0.
double TKConstraintSolver::value(int variable) const
{
    if (variable < 0 || variable >= int(d->variables.size()))
        return 0.0;
    auto it = d->rows.find(d->variables[variable]);
    return it == d->rows.end() ? 0.0 : it->second.constant();
}

int TKConstraintSolver::addConstraint(const std::vector<Term>& terms, double constant, Relation relation,
                                      double priority)
{
    ConstraintRecord record;
    record.terms = terms;
    record.constant = constant;
    record.relation = relation;
    record.required = priority >= RequiredPriority;
    record.strength = record.required ? 0.0 : strengthForPriority(priority);

    Row row = d->createRow(record);
    Symbol subject = Impl::chooseSubject(row, record.tag);
    // Happens when required equalities already fix all the variables involved. With x = 5 in
    // place, adding x = 5 again leaves the constant 0 and is accepted, while x = 6 leaves 1 and is
    // refused.
    if (!subject.valid() && Impl::allDummies(row)) {
        if (!nearZero(row.constant())) {
            throw TKConstraintError(QStringLiteral("The constraint cannot be satisfied."));
        }
        subject = record.tag.marker;
    }
    if (!subject.valid()) {
        if (!d->addWithArtificialVariable(row))
            throw TKConstraintError(QStringLiteral("The constraint cannot be satisfied."));
    } else {
        // Solved for the subject first, then replaced in the other rows and the objective, and
        // stored last so that the subject is not substituted into its own row.
        row.solveFor(subject);
        d->substitute(subject, row);
        d->rows[subject] = std::move(row);
    }
    const int handle = d->nextHandle++;
    d->constraints.emplace(handle, std::move(record));
    d->optimize(d->objective);
    return handle;
}

void TKConstraintSolver::removeConstraint(int handle)
{
    auto found = d->constraints.find(handle);
    if (found == d->constraints.end())
        return;
    // A copy, because erasing the entry destroys the original while its tag and strength are still
    // needed.
    const ConstraintRecord record = found->second;
    d->constraints.erase(found);

    // The weights leave the objective before any pivoting; afterwards the error symbols could no
    // longer be told apart from the rest of it.
    if (record.tag.marker.type == SymbolType::Error)
        d->removeMarkerEffects(record.tag.marker, record.strength);
    if (record.tag.other.type == SymbolType::Error)
        d->removeMarkerEffects(record.tag.other, record.strength);

    auto it = d->rows.find(record.tag.marker);
    if (it != d->rows.end()) {
        d->rows.erase(it);
    } else {
        // The marker is not basic, so it is pivoted into the basis and its row is then dropped,
        // which takes the constraint out of the system. The row is deliberately not stored again.
        auto leaving = d->markerLeavingRow(record.tag.marker);
        if (leaving == d->rows.end())
            throw TKConstraintError(QStringLiteral("The layout solver met an internal inconsistency."));
        const Symbol basic = leaving->first;
        Row row = std::move(leaving->second);
        d->rows.erase(leaving);
        row.solveFor(basic, record.tag.marker);
        d->substitute(record.tag.marker, row);
    }
    // Without the constraint, others of lower strength may now be met better.
    d->optimize(d->objective);
}

bool TKConstraintSolver::hasConstraint(int handle) const
{
    return d->constraints.count(handle) != 0;
}

void TKConstraintSolver::addEditVariable(int variable, double priority)
{
    if (d->edits.count(variable))
        return;
    // Kept below required, because a required equality has no error symbols and the variable could
    // not move away from its suggested value.
    const double p = std::min(priority, RequiredPriority - 1.0);
    const int handle = addConstraint({{variable, 1.0}}, 0.0, Equal, p);
    d->edits[variable] = EditInfo{handle, 0.0};
}

void TKConstraintSolver::removeEditVariable(int variable)
{
    auto it = d->edits.find(variable);
    if (it == d->edits.end())
        return;
    const int handle = it->second.constraint;
    // Erased first, so the handle is copied out beforehand.
    d->edits.erase(it);
    removeConstraint(handle);
}

bool TKConstraintSolver::hasEditVariable(int variable) const
{
    return d->edits.count(variable) != 0;
}

void TKConstraintSolver::suggestValue(int variable, double value)
{
    auto found = d->edits.find(variable);
    if (found == d->edits.end())
        return;
    EditInfo& info = found->second;
    // Only the change is applied; the tableau already contains the previous value.
    const double delta = value - info.constant;
    info.constant = value;
    const Tag tag = d->constraints.at(info.constraint).tag;

    // The edit constraint is "v - value = 0" written as v = 0 with a moving constant.
    auto it = d->rows.find(tag.marker);
    // `plus` is v minus the suggested value. If a stronger constraint holds v at 130 and 100 was
    // suggested, it is 30. Suggesting 120 lowers it to 10 and v stays; suggesting 150 gives -20,
    // and the dual method has to pivot.
    if (it != d->rows.end()) {
        if (it->second.add(-delta) < 0.0)
            d->infeasibleRows.push_back(tag.marker);
        d->dualOptimize();
        return;
    }
    it = d->rows.find(tag.other);
    if (it != d->rows.end()) {
        // `minus` is the suggested value minus v, so it moves the opposite way.
        if (it->second.add(delta) < 0.0)
            d->infeasibleRows.push_back(tag.other);
        d->dualOptimize();
        return;
    }
    // Neither error symbol is basic, so v follows the suggestion exactly, and the change reaches
    // the rows through the marker's coefficient. With v = 0 + plus - minus, a suggestion of 100
    // adds 100 * 1 and v becomes 100. Rows of restricted symbols that turn negative are queued for
    // repair.
    for (auto& [basic, row] : d->rows) {
        const double c = row.coefficientFor(tag.marker);
        if (c != 0.0 && row.add(delta * c) < 0.0 && basic.type != SymbolType::External)
            d->infeasibleRows.push_back(basic);
    }
    d->dualOptimize();
}
