/*
 * Fits the correction factors of one grid point by damped least squares (Levenberg-Marquardt). A
 * Problem turns the point into a target curve in dB, then measures how far a prototype rebuilt
 * from trial factors, read at the warped frequencies, lies from it. fit() improves the unknowns
 * with numeric derivatives and a small linear solver, while cost() evaluates the same error once.
 * The only state shared between calls is the frequency grid, which is built on first use and only
 * read afterwards.
 */
#include "PrototypeFit.h"

#include <algorithm>
#include <cmath>

namespace PrototypeFit
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double dbPerNeper = 10.0 / 2.302585092994046; // 10·log10 of a squared magnitude, from its natural log

// Bounds of the fitted unknowns; a fit that runs into one has left the basin of the minimum it started in.
constexpr double logBound = 6.907755278982137; // ln 1e3
// Unknowns fitted as they stand may be zero or negative, so this limits their size on both sides.
constexpr double linearBound = 1.0e4;

// The notch kind has a true zero at 0 dB; without a floor the error at the frequencies next to it swamps the rest.
constexpr double notchFloorSquared = 1.0e-6; // −60 dB

struct Grid
{
    double omega2[numFrequencies];  // analog frequencies, squared
    double warped[numFrequencies];  // where the bilinear transform with K = 2 takes each of them: 2·tan(ω/2)
    double warped2[numFrequencies]; // the same, squared

    Grid()
    {
        for (int i = 0; i < numFrequencies; ++i)
        {
            // Runs from π/1000 at i = 0 to about 0.966π at i = 199. Stopping short of π matters
            // because the tangent below has its pole there; the last warped value is about 37.5.
            const double omega = pi * std::pow (10.0, -3.0 + 3.0 * i / numFrequencies);
            omega2[i] = omega * omega;
            warped[i] = 2.0 * std::tan (0.5 * omega);
            warped2[i] = warped[i] * warped[i];
        }
    }
};

const Grid& grid()
{
    // The language runs this initialisation once, even when several threads make the first call
    // together.
    static const Grid g;
    return g;
}

// Squared magnitude of c0 + c1·s + c2·s² at s = jw.
inline double magnitude2 (const double* c, double w, double w2) noexcept
{
    const double re = c[0] - c[2] * w2;
    const double im = c[1] * w;
    return re * re + im * im;
}

// Coefficients in rising powers of s: index 0 is the constant, index 2 the factor of s².
struct Prototype
{
    double num[3];
    double den[3];
};

// The denominator is s² + x·w0·s + w0² for every kind; only the numerator differs. For the full
// kind with p1 = 2 the gain runs from 1 at low frequencies to p1² = 4, about 12 dB, at high ones.
Prototype prototypeOf (const Point& p) noexcept
{
    const double w0 = p.w0, w02 = w0 * w0;
    Prototype h { { 0.0, 0.0, 0.0 }, { w02, p.x * w0, 1.0 } };

    switch (p.kind)
    {
        case Kind::highPass:
            h.num[2] = 1.0;
            break;
        case Kind::lowPass:
            h.num[0] = w02;
            break;
        case Kind::bandPass:
            h.num[1] = w0;
            break;
        case Kind::notch:
            h.num[0] = w02;
            h.num[2] = p.p1 * p.p1;
            break;
        case Kind::firstOrderNumerator:
            h.num[0] = w02;
            h.num[1] = p.p1 * w0;
            break;
        case Kind::noConstantTerm:
            h.num[1] = p.p1 * w0;
            h.num[2] = 1.0;
            break;
        case Kind::full:
            h.num[0] = w02;
            h.num[1] = p.p1 * p.p2 * w0;
            h.num[2] = p.p1 * p.p1;
            break;
    }
    return h;
}

// Which of the fitted unknowns are logarithms of their table values; the others are fitted as they stand.
bool isLogarithmic (Kind kind, int j) noexcept
{
    // In the other four kinds this factor scales the numerator's s term and may reach zero or turn
    // negative, which an exponential cannot.
    if (j == 1)
        return kind == Kind::highPass || kind == Kind::bandPass || kind == Kind::full;
    return true;
}

// The fit of one grid point. The target is computed once in the constructor; the remaining methods
// are const and work on arrays the caller passes in.
class Problem
{
public:
    explicit Problem (const Point& point)
        : p (point)
        , n (numTables (point.kind))
        , h (prototypeOf (point))
    {
        // The bilinear transform sends Nyquist to infinite analog frequency, where only the s²
        // terms count. Using the prototype's gain at ω = π as the rebuilt s² coefficient therefore
        // matches Nyquist without spending an unknown on it.
        const double wN = pi;
        m = std::sqrt (magnitude2 (h.num, wN, wN * wN) / magnitude2 (h.den, wN, wN * wN));
        sqrtM = std::sqrt (m);
        // For the other kinds the floor only keeps the logarithm away from zero.
        floor2 = p.kind == Kind::notch ? notchFloorSquared : 1.0e-300;

        const Grid& g = grid();
        for (int i = 0; i < numFrequencies; ++i)
        {
            const double w2 = g.omega2[i], w = std::sqrt (w2);
            const double hh = std::max (magnitude2 (h.num, w, w2) / magnitude2 (h.den, w, w2), floor2);
            target[i] = dbPerNeper * std::log (hh);
        }
    }

    int size() const noexcept { return n; }

    // Writes just the first n entries of q. Factors fitted as logarithms must be positive, or q
    // becomes infinite or NaN.
    void toUnknowns (const Factors& f, double* q) const noexcept
    {
        for (int j = 0; j < n; ++j)
            q[j] = isLogarithmic (p.kind, j) ? std::log (f[j]) : f[j];
    }

    Factors toFactors (const double* q) const noexcept
    {
        // A factor the kind does not use comes back as 1.
        Factors f { 1.0, 1.0, 1.0 };
        for (int j = 0; j < n; ++j)
            f[j] = isLogarithmic (p.kind, j) ? std::exp (q[j]) : q[j];
        return f;
    }

    double bound (int j) const noexcept { return isLogarithmic (p.kind, j) ? logBound : linearBound; }
    double divergedBeyond (int j) const noexcept
    {
        // Half the bound in terms of the factor: ln 1000 − ln 2 = ln 500, so a logarithmic factor
        // counts as diverged above 500 or below 1/500, a linear one beyond ±5000.
        return isLogarithmic (p.kind, j) ? logBound - 0.6931471805599453 : 0.5 * linearBound;
    }

    // Fills r with the rebuilt minus the target level in dB, one entry per frequency. The first
    // factor scales w0 and so reaches every coefficient that contains it.
    void residuals (const double* q, double* r) const noexcept
    {
        const Factors f = toFactors (q);
        const double w0 = p.w0 * f[0], w02 = w0 * w0;
        // highPass has no free numerator term, so its second factor corrects the damping;
        // elsewhere the third one does.
        const double x = p.x * (p.kind == Kind::highPass ? f[1] : f[2]);
        const double den[3] = { w02, x * w0, 1.0 };
        double num[3] = { 0.0, 0.0, m };

        switch (p.kind)
        {
            case Kind::highPass:
                break;
            case Kind::lowPass:
            case Kind::notch:
            case Kind::firstOrderNumerator:
                // Equal to the constant term of the denominator, which pins the gain at zero
                // frequency to exactly 1.
                num[0] = w02;
                num[1] = sqrtM * f[1] * w0;
                break;
            case Kind::bandPass:
            case Kind::noConstantTerm:
                num[1] = sqrtM * f[1] * w0;
                break;
            case Kind::full:
                num[0] = w02;
                // For w0 far below Nyquist m tends to p1², so sqrtM·p2 tends to p1·p2, the
                // coefficient prototypeOf() uses.
                num[1] = sqrtM * p.p2 * f[1] * w0;
                break;
        }

        const Grid& g = grid();
        for (int i = 0; i < numFrequencies; ++i)
        {
            const double w = g.warped[i], w2 = g.warped2[i];
            // The same floor as in the target, so two values below it count as equal.
            const double hh = std::max (magnitude2 (num, w, w2) / magnitude2 (den, w, w2), floor2);
            r[i] = dbPerNeper * std::log (hh) - target[i];
        }
    }

    double cost (const double* q) const noexcept
    {
        double r[numFrequencies];
        residuals (q, r);
        double c = 0.0;
        for (double e : r)
            c += e * e;
        return c;
    }

private:
    // Held by reference: the point must outlive the problem.
    const Point& p;
    int n;
    Prototype h;
    double m = 1.0, sqrtM = 1.0, floor2 = 0.0;
    double target[numFrequencies];
};

// Solves the n×n system a·x = b (n ≤ 3) by elimination with partial pivoting; false when it is singular.
bool solve (double a[3][3], double b[3], double x[3], int n) noexcept
{
    for (int c = 0; c < n; ++c)
    {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs (a[r][c]) > std::fabs (a[pivot][c]))
                pivot = r;
        // Written as a negated comparison so that a NaN pivot is refused too. Both a and b are
        // overwritten along the way.
        if (! (std::fabs (a[pivot][c]) > 0.0))
            return false;
        if (pivot != c)
        {
            std::swap (a[pivot], a[c]);
            std::swap (b[pivot], b[c]);
        }
        for (int r = c + 1; r < n; ++r)
        {
            const double k = a[r][c] / a[c][c];
            for (int k2 = c; k2 < n; ++k2)
                a[r][k2] -= k * a[c][k2];
            b[r] -= k * b[c];
        }
    }
    // Back substitution, from the last unknown up, since each row needs those after it.
    for (int r = n - 1; r >= 0; --r)
    {
        double s = b[r];
        for (int c = r + 1; c < n; ++c)
            s -= a[r][c] * x[c];
        x[r] = s / a[r][r];
    }
    return true;
}
} // namespace

int numTables (Kind kind) noexcept
{
    return kind == Kind::highPass ? 2 : 3;
}

Factors startFactors (const Point& p) noexcept
{
    const double theta = 0.5 * p.w0;
    // Example: w0 = π/2 gives θ = π/4 and a factor of 1/0.785 = 1.273, which moves w0 to 2 = 2·tan
    // θ, its warped place. w0 must not be zero, as 0/0 gives NaN.
    const double prewarp = std::tan (theta) / theta;
    return { prewarp, p.kind == Kind::lowPass ? 2.44 : 1.0, 1.0 };
}

bool isFlat (const Point& p) noexcept
{
    // The comparisons are exact, so p2 and x must come from the same arithmetic for equal dampings
    // to be recognised.
    return p.kind == Kind::full && p.p1 == 1.0 && p.p2 == p.x;
}

double cost (const Point& p, const Factors& f) noexcept
{
    const Problem problem (p);
    double q[3];
    problem.toUnknowns (f, q);
    return problem.cost (q);
}

Result fit (const Point& p, const Factors& start) noexcept
{
    const Problem problem (p);
    const int n = problem.size();

    double q[3] = { 0.0, 0.0, 0.0 };
    problem.toUnknowns (start, q);
    // The start may come from elsewhere, so it is brought inside the bounds the steps below also
    // keep.
    for (int j = 0; j < n; ++j)
        q[j] = std::clamp (q[j], -problem.bound (j), problem.bound (j));

    double r[numFrequencies], rPlus[numFrequencies], rMinus[numFrequencies];
    double jac[3][numFrequencies];

    problem.residuals (q, r);
    double c = 0.0;
    for (double e : r)
        c += e * e;

    // Every failure hands back the caller's start, not the unknowns reached so far.
    Result failed { start, c, false };
    if (! std::isfinite (c))
        return failed;

    // The damping carries over between iterations: a refused step multiplies it by 4, an accepted
    // one divides it by 3.
    double lambda = 1.0e-3;
    int quiet = 0;

    for (int iteration = 0; iteration < 500 && quiet < 3; ++iteration)
    {
        for (int j = 0; j < n; ++j)
        {
            // Central differences, with a step that grows with the unknown: 1e-6 up to a size of
            // 1, 5e-6 at 5.
            const double h = 1.0e-6 * std::max (1.0, std::fabs (q[j]));
            double qp[3] = { q[0], q[1], q[2] }, qm[3] = { q[0], q[1], q[2] };
            qp[j] += h;
            qm[j] -= h;
            problem.residuals (qp, rPlus);
            problem.residuals (qm, rMinus);
            for (int i = 0; i < numFrequencies; ++i)
                jac[j][i] = (rPlus[i] - rMinus[i]) / (2.0 * h);
        }

        // The normal equations: a is JᵀJ, g is Jᵀr, and the step solves a·δ = −g with damping
        // added to a.
        double a[3][3] = {}, g[3] = {};
        for (int j = 0; j < n; ++j)
        {
            for (int k = 0; k <= j; ++k)
            {
                double s = 0.0;
                for (int i = 0; i < numFrequencies; ++i)
                    s += jac[j][i] * jac[k][i];
                a[j][k] = a[k][j] = s;
            }
            double s = 0.0;
            for (int i = 0; i < numFrequencies; ++i)
                s += jac[j][i] * r[i];
            g[j] = s;
        }

        bool accepted = false;
        double step = 0.0, previous = c;
        // Raises the damping until a step does not worsen the error. More damping means a shorter
        // step, closer to steepest descent. From 1e-3 this allows 32 tries.
        while (lambda < 1.0e16)
        {
            double damped[3][3], rhs[3], delta[3] = { 0.0, 0.0, 0.0 };
            for (int j = 0; j < n; ++j)
            {
                for (int k = 0; k < n; ++k)
                    damped[j][k] = a[j][k];
                // Damping in proportion to the diagonal suits unknowns of different scale; the
                // small constant keeps the system solvable when an unknown has no effect.
                damped[j][j] += lambda * (a[j][j] + 1.0e-12);
                rhs[j] = -g[j];
            }

            if (solve (damped, rhs, delta, n))
            {
                double qn[3] = { q[0], q[1], q[2] };
                for (int j = 0; j < n; ++j)
                    qn[j] = std::clamp (q[j] + delta[j], -problem.bound (j), problem.bound (j));

                double rn[numFrequencies];
                problem.residuals (qn, rn);
                double cn = 0.0;
                for (double e : rn)
                    cn += e * e;

                // An equal cost is accepted and then counts as quiet below, so a flat minimum ends
                // the loop.
                if (std::isfinite (cn) && cn <= c)
                {
                    step = 0.0;
                    for (int j = 0; j < n; ++j)
                    {
                        step = std::max (step, std::fabs (qn[j] - q[j]));
                        q[j] = qn[j];
                    }
                    // r and c must follow q, because the next iteration builds its gradient and
                    // comparison from them.
                    std::copy (rn, rn + numFrequencies, r);
                    c = cn;
                    lambda = std::max (lambda / 3.0, 1.0e-15);
                    accepted = true;
                    break;
                }
            }
            lambda *= 4.0;
        }

        // No damping gave an acceptable step, so q is the best point found and goes on to the
        // final checks.
        if (! accepted)
            break;

        // Three quiet iterations in a row end the fit; one with real progress resets the count. A
        // cost of exactly zero is quiet too, since 0 <= 0 holds.
        quiet = (step < 1.0e-13 || previous - c <= 1.0e-15 * previous) ? quiet + 1 : 0;
    }

    // A fit that ends up near a bound is running away along a degenerate direction rather than settling.
    for (int j = 0; j < n; ++j)
        if (! std::isfinite (q[j]) || std::fabs (q[j]) > problem.divergedBeyond (j))
            return failed;
    if (! std::isfinite (c))
        return failed;

    return { problem.toFactors (q), c, true };
}
} // namespace PrototypeFit
