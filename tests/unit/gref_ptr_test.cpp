/*
 * Checks GRefPtr's handling of GObject reference counts: adopt takes over the existing reference,
 * retain adds one (sinking a floating reference instead), copies add one each, and a move
 * transfers without adding. A weak reference records finalisation. It also checks that
 * connect_signal destroys its data when the object goes.
 */
#include "gtk/callback_data.h"
#include "gtk/gref_ptr.h"

#include <gtest/gtest.h>

#include <glib-object.h>

#include <memory>

namespace {

using shoji::gtk::GRefPtr;

// Weak-notify callback: GLib passes the user data first, then the object being finalised.
void note_finalized(gpointer finalized, GObject*)
{
    *static_cast<bool*>(finalized) = true;
}

TEST(GRefPtr, AdoptTakesTheGivenReferenceRetainAndCopiesTakeTheirOwnAndEachOwnerDropsOne)
{
    bool finalized = false;
    auto* object = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    g_object_weak_ref(object, note_finalized, &finalized);
    {
        // The count stays at 1 because the reference from g_object_new is taken over, not added
        // to.
        auto adopted = GRefPtr<GObject>::adopt(object);
        EXPECT_EQ(object->ref_count, 1u);
        {
            auto retained = GRefPtr<GObject>::retain(object);
            auto copied = retained;
            EXPECT_EQ(object->ref_count, 3u);
            // A move keeps the count at 3 and leaves the source empty.
            auto moved = std::move(copied);
            EXPECT_EQ(object->ref_count, 3u);
            EXPECT_FALSE(copied);
        }
        // retained and moved have each dropped their reference.
        EXPECT_EQ(object->ref_count, 1u);
        EXPECT_FALSE(finalized);
    }
    // The adopting pointer dropped the last reference, so the object was finalised.
    EXPECT_TRUE(finalized);
}

TEST(GRefPtr, RetainSinksAFloatingReference)
{
    auto* object = G_OBJECT(g_object_new(G_TYPE_INITIALLY_UNOWNED, nullptr));
    // An initially unowned object starts floating; retain sinks it instead of adding, so the count
    // stays at 1.
    auto held = GRefPtr<GObject>::retain(object);
    EXPECT_FALSE(g_object_is_floating(object));
    EXPECT_EQ(object->ref_count, 1u);
}

// Sets the flag it points to when destroyed.
struct Watched {
    bool* deleted;
    ~Watched() { *deleted = true; }
};

TEST(CallbackData, ASignalsDataGoesWithItsConnection)
{
    bool deleted = false;
    auto* object = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    shoji::gtk::connect_signal(object, "notify", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer) {}),
        std::make_unique<Watched>(&deleted));
    EXPECT_FALSE(deleted);
    // Dropping the object's only reference must destroy the Watched data given with the
    // connection.
    g_object_unref(object);
    EXPECT_TRUE(deleted);
}

}
