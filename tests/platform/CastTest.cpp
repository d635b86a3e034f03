// The remembered casts behind GetComponent and Ref: the same answers as dynamic_cast, for
// every type, however many types take turns and whichever base the object is seen through.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Cast.h"

namespace {

struct Base {
    virtual ~Base() = default;
    int base = 1;
};
struct Other {
    virtual ~Other() = default;
    int other = 2;
};
struct A : Base {};
struct B : A {};
// Base not first: its T part sits at an offset from the Base part.
struct Mixed : Other, B {};
template <int N>
struct Many : Base {};

template <class T>
void expectSameAsDynamicCast(const std::vector<Base*>& objects) {
    for (Base* p : objects) EXPECT_EQ(haul::detail::cachedCast<T>(p), dynamic_cast<T*>(p)) << typeid(*p).name();
}

}  // namespace

TEST(CachedCast, AnswersAsDynamicCastForEveryTypeInTurn) {
    Base base;
    A a;
    B b;
    Mixed mixed;
    Many<0> m0;
    Many<1> m1;
    Many<2> m2;
    Many<3> m3;
    Many<4> m4;
    Many<5> m5;
    Many<6> m6;
    Many<7> m7;
    Many<8> m8;
    // More types than are remembered, so that earlier answers are dropped and asked again.
    const std::vector<Base*> objects{&base, &a, &b, &mixed, &m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, nullptr};
    for (int round = 0; round < 3; ++round) {
        expectSameAsDynamicCast<Base>(objects);
        expectSameAsDynamicCast<A>(objects);
        expectSameAsDynamicCast<B>(objects);
        expectSameAsDynamicCast<Mixed>(objects);
        expectSameAsDynamicCast<Many<3>>(objects);
    }
    // Seen through the other base, the offset is the other one's.
    Other* asOther = &mixed;
    EXPECT_EQ(haul::detail::cachedCast<B>(asOther), static_cast<B*>(&mixed));
    EXPECT_EQ(haul::detail::cachedCast<B>(asOther), dynamic_cast<B*>(asOther));
    const Base* constBase = &b;
    EXPECT_EQ(haul::detail::cachedCast<A>(constBase), static_cast<const A*>(&b));
}
