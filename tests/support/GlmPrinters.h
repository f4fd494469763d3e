#pragma once
// Readable failure messages for glm values: googletest prints a type it does
// not know as raw bytes. Found by argument-dependent lookup, so they must be
// declared in glm's namespace, and every test that compares glm values must
// see them (the GL context and glm expectation headers include this one).
// Vectors print as (x, y, z), quaternions as quat(w; x, y, z), matrices
// column by column; byte components print as numbers, not characters.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <ostream>

namespace glm {

template <length_t L, typename T, qualifier Q>
void PrintTo(const vec<L, T, Q>& v, std::ostream* os)
{
    *os << '(';
    for (length_t i = 0; i < L; ++i)
        *os << (i > 0 ? ", " : "") << +v[i];
    *os << ')';
}

template <typename T, qualifier Q>
void PrintTo(const qua<T, Q>& q, std::ostream* os)
{
    *os << "quat(" << q.w << "; " << q.x << ", " << q.y << ", " << q.z << ')';
}

template <length_t C, length_t R, typename T, qualifier Q>
void PrintTo(const mat<C, R, T, Q>& m, std::ostream* os)
{
    *os << '[';
    for (length_t c = 0; c < C; ++c) {
        *os << (c > 0 ? ", " : "");
        PrintTo(m[c], os);
    }
    *os << ']';
}

}  // namespace glm
