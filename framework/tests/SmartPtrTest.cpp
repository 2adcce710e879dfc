/*
 * Tests gmlib::smart_ptr's shared ownership. Copies share one use count, and the last release
 * deletes the object. Assignment lets go of the previous object, while a non-owning pointer never
 * deletes. A type without a virtual destructor is deleted as itself. Thing and Plain each count
 * their destructions through an int owned by the test.
 */
#include <gtest/gtest.h>

#include "framework/SmartPtr.h"

namespace {

struct IThing {
    virtual ~IThing() = default;
};

struct Thing : IThing {
    explicit Thing(int* destroyed) : destroyed(destroyed) {}
    ~Thing() override { ++*destroyed; }
    int* destroyed;
};

TEST(SmartPtr, Null_AllocatesNothingAndIsEmpty) {
    // A null pointer has a use count of 0. Copying or assigning it gives further empty pointers,
    // and releasing it twice is harmless.
    gmlib::smart_ptr<IThing> p(nullptr);
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(0, p.UseCount());
    gmlib::smart_ptr<IThing> copy(p);
    gmlib::smart_ptr<IThing> assigned;
    assigned = p;
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(assigned.IsEmpty());
    p.Release();
    p.Release();
    EXPECT_EQ(nullptr, p.get());
}

TEST(SmartPtr, Copies_LastSharerDeletes) {
    int destroyed = 0;
    gmlib::smart_ptr<IThing> a(new Thing(&destroyed));
    gmlib::smart_ptr<IThing> b(a);
    EXPECT_EQ(2, a.UseCount());
    a.Release();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(1, b.UseCount());
    b.Release();
    EXPECT_EQ(1, destroyed);
    b.Release();  // a second release does nothing
    EXPECT_EQ(1, destroyed);
}

TEST(SmartPtr, Assignment_SelfAndSharedBlockKeepObject) {
    int destroyed = 0;
    gmlib::smart_ptr<IThing> a(new Thing(&destroyed));
    gmlib::smart_ptr<IThing>& self = a;
    // Self-assignment must neither delete the object nor change the count, which stays at 1.
    a = self;
    EXPECT_EQ(1, a.UseCount());
    gmlib::smart_ptr<IThing> b(a);
    a = b;  // distinct pointers sharing one block: down then up again
    EXPECT_EQ(2, a.UseCount());
    EXPECT_EQ(0, destroyed);
}

TEST(SmartPtr, Assignment_ReleasesPreviousObject) {
    int first = 0, second = 0;
    gmlib::smart_ptr<IThing> a(new Thing(&first));
    gmlib::smart_ptr<IThing> b(new Thing(&second));
    // a was the only sharer of the first Thing, so taking b's object destroys it, and b's count
    // becomes 2.
    a = b;
    EXPECT_EQ(1, first);
    EXPECT_EQ(0, second);
    EXPECT_EQ(2, b.UseCount());
}

TEST(SmartPtr, NotOwning_FreesBlockButKeepsObject) {
    int destroyed = 0;
    Thing thing(&destroyed);
    {
        // The false argument keeps ownership away from the pointer. thing lives on the stack, and
        // the destruction count stays 0 once both copies go out of scope.
        gmlib::smart_ptr<IThing> a(&thing, false);
        gmlib::smart_ptr<IThing> b(a);
        EXPECT_EQ(&thing, b.get());
    }
    EXPECT_EQ(0, destroyed);
}

// No virtual destructor and no base: deleted as the type itself.
struct Plain {
    int* destroyed;
    ~Plain() { ++*destroyed; }
};

TEST(SmartPtr, PlainElement_DeletedWithoutVirtualDestructor) {
    int destroyed = 0;
    {
        gmlib::smart_ptr<Plain> a(new Plain{&destroyed});
        gmlib::smart_ptr<Plain> b(a);
        a.Release();
        EXPECT_EQ(0, destroyed);
        // After a is released, b still reaches the same object.
        EXPECT_EQ(&destroyed, b->destroyed);
    }
    EXPECT_EQ(1, destroyed);

    gmlib::smart_ptr<bool> flag(new bool(true));  // a leak here shows in the sanitizer build
    EXPECT_TRUE(*flag);
    *flag = false;
    EXPECT_FALSE(*flag.get());
}

}  // namespace
