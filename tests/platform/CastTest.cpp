// The remembered casts behind GetComponent and Ref: the same answers as dynamic_cast, for
// every type, however many types take turns and whichever base the object is seen through.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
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
// Nothing derives from it: typeid alone tells.
struct Last final : B {};
template <int N>
struct Many : Base {};

template <class T>
void expectSameAsDynamicCast(const std::vector<Base*>& objects) {
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(haul::detail::cachedCast<T>(objects[i]), dynamic_cast<T*>(objects[i])) << "object " << i;
}

// Objects of 80 types of their own: more than the remembered answers, so that some of them
// share an entry and take it from each other.
template <std::size_t... I>
std::vector<std::unique_ptr<Base>> manyTypes(std::index_sequence<I...>) {
    std::vector<std::unique_ptr<Base>> all;
    (all.push_back(std::make_unique<Many<int(I)>>()), ...);
    return all;
}

}  // namespace

TEST(CachedCast, AnswersAsDynamicCastForEveryTypeInTurn) {
    Base base;
    A a;
    B b;
    Mixed mixed;
    Last last;
    const auto many = manyTypes(std::make_index_sequence<80>());
    std::vector<Base*> objects{&base, &a, &b, &mixed, &last, nullptr};
    for (const auto& m : many) objects.push_back(m.get());
    for (int round = 0; round < 3; ++round) {
        expectSameAsDynamicCast<Base>(objects);
        expectSameAsDynamicCast<A>(objects);
        expectSameAsDynamicCast<B>(objects);
        expectSameAsDynamicCast<Mixed>(objects);
        expectSameAsDynamicCast<Many<3>>(objects);
        expectSameAsDynamicCast<Last>(objects);
    }
    // Seen through the other base, the offset is the other one's.
    Other* asOther = &mixed;
    EXPECT_EQ(haul::detail::cachedCast<B>(asOther), static_cast<B*>(&mixed));
    EXPECT_EQ(haul::detail::cachedCast<B>(asOther), dynamic_cast<B*>(asOther));
    const Base* constBase = &b;
    EXPECT_EQ(haul::detail::cachedCast<A>(constBase), static_cast<const A*>(&b));
}
