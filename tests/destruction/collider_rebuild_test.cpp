// The collider rebuild after a redraw: emptied objects go, outlines that fell apart split
// into pieces that show only their own side, generations are limited, and anchored objects
// that come loose are reported and fall.
#include "DestructionFixture.h"
#include "destruction/FractaAnchors.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PolygonCollider.h"

using namespace engine;

namespace {

// A texel is 0.1 units wide, so the bar's 20 columns run from x = -1 to 1 and its 10 rows from y =
// -0.5 to 0.5. The tests share a rhythm: a first Frame sets the object up, erase requests are
// queued, and the next Frame redraws the picture and rebuilds the collider. Pieces born in that
// rebuild get one more Frame before their own pictures are read.
class SplitTest : public DestructionTest {
 protected:
  // A 2 x 1 unit splittable bar at the origin.
  Fracta* Bar(const std::string& name = "Bar") {
    // The returned pointer dies with its object when a rebuild destroys the bar, so tests that
    // expect this take a Ref first and look the pieces up by name afterwards.
    SceneObject* o = MakeDestructible(name, SolidSprite(20, 10));
    auto* f = o->Get<Fracta>();
    f->split.enabled = true;
    return f;
  }
  // Opaque texels of the picture an object shows, counted left and right of x = 0.
  static std::pair<int, int> OpaqueSides(const Fracta& f) {
    // Halving by the width works for a piece as well, because its picture keeps the source's full
    // size with the other side transparent: column 3 of the left piece is still column 3 of the
    // bar.
    const Texture& t = *f.spriteRenderer->sprite->texture;
    int left = 0, right = 0;
    for (int j = 0; j < t.height(); ++j)
      for (int i = 0; i < t.width(); ++i)
        if (t.GetTexel(i, j).a) (i < t.width() / 2 ? left : right)++;
    return {left, right};
  }
  // Matches the prefix "name (", so pieces of pieces are found too, while the source itself is
  // not. Objects already destroyed but still listed are skipped, which keeps the counts to the
  // living generation.
  std::vector<Fracta*> Pieces(const std::string& name) {
    std::vector<Fracta*> out;
    for (Fracta* f : Fracta::GetList())
      if (f->object().name.rfind(name + " (", 0) == 0 && f->object().alive()) out.push_back(f);
    return out;
  }
};

}  // namespace

TEST_F(SplitTest, ErasingTheWholePictureDestroysTheObjectAtItsRebuild) {
  Fracta* f = Bar();
  Frame();
  // Neither half swallows the bar alone; together they erase it all.
  f->DestroyByPolygon(WorldRect({-2, -1, 2.05f, 2}));
  f->DestroyByPolygon(WorldRect({-0.05f, -1, 2, 2}));
  // Taken while the object still exists; after the next Frame `f` dangles and only this Ref can
  // tell that it has gone.
  Ref<SceneObject> o(&f->object());
  Frame();
  EXPECT_FALSE(o);
  EXPECT_TRUE(Pieces("Bar").empty());
}

TEST_F(SplitTest, ABandAcrossGivesTwoPiecesThatShowTheirOwnSideWithTheSourcesHistory) {
  Fracta* f = Bar();
  auto* body = f->object().Add<Body2D>();
  // Without gravity the velocity set below stays exactly (1, 0) until the split, so the pieces can
  // be compared with it.
  body->SetGravityFactor(0);
  Frame();
  body->SetVelocity({1, 0});
  auto red = Ref<Texture>(std::make_shared<Texture>(2, 2, Rgba8{255, 0, 0, 255}));
  // Covers x = -0.8 to -0.6 and y = -0.1 to 0.1, which is columns 2 and 3 of rows 4 and 5, well
  // inside the left half.
  f->AddModifier(red, {-0.7f, 0}, {0.2f, 0.2f}, 0);
  // Only y = 0.3 to 0.5 of this rectangle lies on the bar, so it takes 2 x 2 = 4 texels. It is
  // drawn a frame before the band, so the right piece can show it only by inheriting the earlier
  // erase.
  f->DestroyByPolygon(WorldRect({0.6f, 0.3f, 0.2f, 0.5f}));  // a notch in the right half
  Frame();
  Ref<SceneObject> source(&f->object());
  f->DestroyByPolygon(WorldRect({-0.1f, -1, 0.2f, 2}));
  Frame();
  EXPECT_FALSE(source);
  std::vector<Fracta*> pieces = Pieces("Bar");
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0]->object().name, "Bar (1)");
  EXPECT_EQ(pieces[1]->object().name, "Bar (2)");
  // The pieces were created during the last Frame; this one initializes them and draws their
  // pictures.
  Frame();
  int lefts = 0, rights = 0;
  for (Fracta* p : pieces) {
    ASSERT_TRUE(p->initialized);
    auto [left, right] = OpaqueSides(*p);
    // True when exactly one side is empty; a blank piece fails as surely as one that shows both
    // sides.
    EXPECT_TRUE((left == 0) != (right == 0)) << p->object().name << " shows one side only";
    lefts += left;
    rights += right;
    EXPECT_EQ(p->modifiers.size(), 1u);
    EXPECT_EQ(p->split.splitCount, 1);
    EXPECT_EQ(p->object().Get<PolygonCollider>()->pathCount() >= 1, true);
    const auto* b = p->object().Get<Body2D>();
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->velocity().x, 1, 1e-4f);
  }
  // The band from -0.1 to 0.1 takes one column from each half, leaving 9 of 10 columns with 10
  // rows each.
  EXPECT_EQ(lefts, 9 * 10) << "the left piece without the band's texel column";
  EXPECT_EQ(rights, 9 * 10 - 4) << "the right piece with the inherited notch";
  // Which number goes to which side is not fixed here, so the left piece is found by its texels.
  const Fracta* left = OpaqueSides(*pieces[0]).first ? pieces[0] : pieces[1];
  EXPECT_EQ(left->spriteRenderer->sprite->texture->GetTexel(3, 5), (Rgba8{255, 0, 0, 255}))
      << "the stamp came along";
}

TEST_F(SplitTest, CrumbsLeftByACutAreNoPiecesAndAreErasedFromThePieces) {
  Fracta* f = Bar();
  Frame();
  f->DestroyByPolygon(WorldRect({-0.1f, -1, 0.2f, 2}));  // the band: two halves
  // A one-texel ring around the texel at (0.5..0.6, 0..0.1) leaves it as a crumb.
  f->DestroyByPolygon(WorldRect({0.4f, -0.1f, 0.3f, 0.1f}));
  f->DestroyByPolygon(WorldRect({0.4f, 0.1f, 0.3f, 0.1f}));
  f->DestroyByPolygon(WorldRect({0.4f, 0, 0.1f, 0.1f}));
  f->DestroyByPolygon(WorldRect({0.6f, 0, 0.1f, 0.1f}));
  // All five erases are handled in one rebuild, so the crumb and both halves exist as separate
  // regions at the same time.
  Frame();
  std::vector<Fracta*> pieces = Pieces("Bar");
  ASSERT_EQ(pieces.size(), 2u) << "the two halves only";
  Frame();
  for (Fracta* p : pieces) {
    ASSERT_TRUE(p->initialized);
    // Column (0.5 + 1) / 0.1 = 15 and row (0 + 0.5) / 0.1 = 5 is the crumb. Both pieces are
    // checked, because a crumb left in either picture would be traced as a further region at the
    // next rebuild.
    EXPECT_EQ(p->spriteRenderer->sprite->texture->GetTexel(15, 5).a, 0) << p->object().name << ": crumb erased";
  }
  Frame();
  EXPECT_EQ(Pieces("Bar").size(), 2u) << "and the pieces do not split again";
}

TEST_F(SplitTest, AHoleInsideTheOnlyRegionMakesNoPiece) {
  Fracta* f = Bar();
  Frame();
  f->DestroyByPolygon(WorldRect({-0.2f, -0.2f, 0.4f, 0.4f}));
  Frame();
  EXPECT_TRUE(f->object().alive());
  EXPECT_TRUE(Pieces("Bar").empty());
  // The hole adds a path to the collider without adding a region, so counting paths alone would be
  // the wrong test for a split.
  EXPECT_EQ(f->object().Get<PolygonCollider>()->pathCount(), 2) << "an outline and its hole";
}

TEST_F(SplitTest, WithNoFurtherSplitsAllowedThePiecesStayWhole) {
  struct Case {
    bool splitLimit;
    size_t piecesAfterSecondCut;
  };
  // With maxSplits 0 the placed object (count 0) splits and its pieces (count 1) do not;
  // without the limit the same cuts split the pieces again.
  for (Case c : {Case{true, 2}, Case{false, 4}}) {
    // Pieces of the first case are still in the scene during the second, so each case needs its
    // own name for Pieces to count correctly.
    const std::string name = c.splitLimit ? "Limited" : "Free";
    Fracta* f = Bar(name);
    f->split.splitLimit = c.splitLimit;
    f->split.maxSplits = 0;
    Frame();
    // This first cut must split in both cases; only the second round of cuts tells them apart.
    f->DestroyByPolygon(WorldRect({-0.1f, -1, 0.2f, 2}));
    Frame();
    Frame();
    std::vector<Fracta*> pieces = Pieces(name);
    ASSERT_EQ(pieces.size(), 2u) << name << ": generation 0 splits";
    for (Fracta* p : pieces) {
      // Each piece gets both cuts, but only one of them meets its half: the left one spans -1 to
      // -0.1 and is parted by -0.6 to -0.4. Local rectangles keep the cuts on the texels wherever
      // the piece stands.
      EXPECT_EQ(p->split.maxSplits, 0);
      // Two texel columns through the middle of each half.
      p->DestroyByPolygon(LocalRectToWorld(p->object(), {-0.6f, -1, 0.2f, 2}));
      p->DestroyByPolygon(LocalRectToWorld(p->object(), {0.4f, -1, 0.2f, 2}));
    }
    Frame();
    Frame();
    EXPECT_EQ(Pieces(name).size(), c.piecesAfterSecondCut) << name;
  }
}

TEST_F(SplitTest, AMeshKindObjectNeverSplits) {
  SceneObject* o = MakeDestructible("Bar", SolidSprite(20, 10), true, Fracta::TextureType::Mesh);
  auto* f = o->Get<Fracta>();
  f->split.enabled = true;
  Frame();
  // The same band that parts a bar in the tests above. Here the object has to survive it, although
  // splitting is enabled and its picture falls into two regions.
  f->DestroyByPolygon(WorldRect({-0.1f, -1, 0.2f, 2}));
  Frame();
  Frame();
  EXPECT_TRUE(o->alive());
  EXPECT_TRUE(Pieces("Bar").empty());
}

TEST_F(SplitTest, AnObjectCutLooseFromOneOfTwoAnchorsIsReportedAndFalls) {
  Fracta* f = Bar("Bridge");
  SceneObject& bridge = f->object();
  BoxCollider* anchors[2];
  for (int i = 0; i < 2; ++i) {
    SceneObject* post = CreateObject(i ? "Right Post" : "Left Post");
    // A post spans 0.9 to 1.3 on its side and so overlaps the last 0.1 units of the bar.
    post->transform().SetPosition({i ? 1.1f : -1.1f, 0, 0});
    anchors[i] = post->Add<BoxCollider>();
    anchors[i]->size = {0.4f, 0.4f};
  }
  auto* holder = bridge.Add<FractaAnchors>();
  holder->anchorColliders = {Ref<Collider>(anchors[0]), Ref<Collider>(anchors[1])};
  int reports = 0;
  f->AddAnchorEvent([&](FractaEvent& e) {
    ++reports;
    // A failed ASSERT leaves only this callback, not the test, so the report count is checked
    // separately below.
    ASSERT_EQ(e.reportList.size(), 1u);
    EXPECT_EQ(e.reportList[0].get(), &bridge);
  });
  Frame();
  EXPECT_EQ(reports, 0) << "held by both";
  EXPECT_EQ(bridge.Get<Body2D>(), nullptr);
  // The bar now ends at 0.7, short of the right post at 0.9, but still touches the left one.
  // Losing one anchor is therefore enough to be reported and to fall. A single region remains, so
  // the object itself lives on and `bridge` stays valid.
  f->DestroyByPolygon(WorldRect({0.7f, -1, 1, 2}));  // the right end, where the post holds it
  Frame();
  EXPECT_EQ(reports, 1);
  ASSERT_NE(bridge.Get<Body2D>(), nullptr);
  const float y = bridge.transform().position().y;
  RunFor(0.5f);
  EXPECT_LT(bridge.transform().position().y, y - 0.5f) << "it falls";
  // Every later rebuild that finds it loose reports it again; it keeps its one body.
  f->DestroyByPolygon(LocalRectToWorld(bridge, {-0.2f, -0.2f, 0.4f, 0.4f}));
  Frame();
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(bridge.GetAll<Body2D>().size(), 1u);
}

TEST_F(SplitTest, PiecesTakeTheSourcesGravityFactorAndOptionallyACentreOfMassAtTheirOrigin) {
  struct Case {
    Fracta::CenterOfMass mode;
    bool atOrigin;
  };
  for (Case c : {Case{Fracta::CenterOfMass::Default, false}, Case{Fracta::CenterOfMass::RigidbodyOnly, true}}) {
    const std::string name = "Bar " + std::to_string(int(c.mode));
    Fracta* f = Bar(name);
    f->centerOfMass = c.mode;
    f->object().Add<Body2D>()->SetGravityFactor(0.25f);
    f->object().Add<BoxCollider>()->size = {0.2f, 0.2f};  // shapes of the source are not copied
    // Keeps the box, x = 0.4 to 0.6, clear of the band.
    f->object().Get<BoxCollider>()->offset = {0.5f, 0};
    Frame();
    f->DestroyByPolygon(WorldRect({-0.1f, -1, 0.2f, 2}));
    Frame();
    std::vector<Fracta*> pieces = Pieces(name);
    ASSERT_EQ(pieces.size(), 2u);
    for (Fracta* p : pieces) {
      const auto* b = p->object().Get<Body2D>();
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->gravityFactor(), 0.25f) << p->object().name;
      EXPECT_EQ(p->object().Get<BoxCollider>(), nullptr) << p->object().name;
      EXPECT_EQ(p->object().GetAll<PolygonCollider>().size(), 1u) << p->object().name;
      // The halves span 0.1 to 1 on their side, so the centre lies near 0.55 by default and at 0
      // when it is placed at the origin.
      EXPECT_EQ(p->centerOfMass, c.mode);
      // A half bar's own centre of mass lies half a unit beside its origin.
      EXPECT_EQ(std::abs(b->centerOfMass().x) < 1e-4f, c.atOrigin) << p->object().name << " " << b->centerOfMass().x;
    }
  }
}

TEST_F(SplitTest, AnAnchorInsideAHoleIsLostAndTheAnchorTypeDecidesWhetherTheObjectFalls) {
  for (FractaAnchors::AnchorType type : {FractaAnchors::AnchorType::AttachRigidbody, FractaAnchors::AnchorType::Nothing}) {
    Fracta* f = Bar("Plate " + std::to_string(int(type)));
    SceneObject* post = CreateObject("Post");
    post->transform().SetPosition({0.5f, 0, 0});
    auto* anchor = post->Add<BoxCollider>();
    anchor->size = {0.2f, 0.2f};
    auto* holder = f->object().Add<FractaAnchors>();
    holder->anchorColliders = {Ref<Collider>(anchor)};
    holder->anchorType = type;
    int reports = 0;
    f->AddAnchorEvent([&](FractaEvent&) { ++reports; });
    Frame();
    f->DestroyByPolygon(WorldRect({-0.5f, -0.2f, 0.2f, 0.4f}));  // a hole beside the post
    Frame();
    EXPECT_EQ(reports, 0) << "still on its anchor";
    // The hole spans 0.3 to 0.7 and the post 0.4 to 0.6, so the post no longer touches any solid
    // part although it lies within the outer outline.
    f->DestroyByPolygon(WorldRect({0.3f, -0.2f, 0.4f, 0.4f}));  // a hole around the post
    Frame();
    ASSERT_EQ(f->object().Get<PolygonCollider>()->pathCount(), 3) << "an outline and two holes";
    EXPECT_EQ(reports, 1) << "an anchor inside a hole no longer holds";
    // Both types report the loss; only AttachRigidbody also gives the object a body.
    EXPECT_EQ(f->object().Get<Body2D>() != nullptr, type == FractaAnchors::AnchorType::AttachRigidbody);
    Destroy(&f->object());
    Destroy(post);
    // Completes the destruction while `reports`, which the callback refers to, is still in scope,
    // and clears the scene for the next type.
    Frame();
  }
}

TEST_F(SplitTest, AnEmptiedAnchoredObjectStillReportsThatItCameLooseAsItGoes) {
  Fracta* f = Bar("Sign");
  // A post at the top right corner: it holds the bar, but not the fallback outline that an
  // emptied bar gets.
  SceneObject* post = CreateObject("Post");
  // The post spans 0.9 to 1.3 by 0.4 to 0.8 and overlaps just the corner texel of the bar.
  post->transform().SetPosition({1.1f, 0.6f, 0});
  auto* anchor = post->Add<BoxCollider>();
  anchor->size = {0.4f, 0.4f};
  f->object().Add<FractaAnchors>()->anchorColliders = {Ref<Collider>(anchor)};
  std::vector<Ref<SceneObject>> reported;
  // Copies the list, since the event is only at hand during the callback and the checks run after
  // the Frame.
  f->AddAnchorEvent([&](FractaEvent& e) { reported = e.reportList; });
  Ref<SceneObject> sign(&f->object());
  Frame();
  ASSERT_TRUE(reported.empty());
  f->DestroyByPolygon(WorldRect({-2, -1, 2.05f, 2}));
  f->DestroyByPolygon(WorldRect({-0.05f, -1, 2, 2}));
  Frame();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].get(), sign.get());
  EXPECT_FALSE(sign) << "and it is gone at the end of the frame";
}

TEST_F(SplitTest, AMeshKindObjectIsRetracedFromItsPictureAndGoesWhenEmptied) {
  SceneObject* o = MakeDestructible("Slab", SolidSprite(20, 10), true, Fracta::TextureType::Mesh);
  auto* f = o->Get<Fracta>();
  Ref<SceneObject> slab(o);
  Frame();
  // The rebuild updates this same collider, so the pointer is good until the object is emptied and
  // must not be used after that.
  auto* collider = o->Get<PolygonCollider>();
  ASSERT_EQ(collider->pathCount(), 1);
  f->DestroyByPolygon(WorldRect({-0.2f, -0.2f, 0.4f, 0.4f}));
  Frame();
  ASSERT_EQ(collider->pathCount(), 2) << "the outline and the new hole";
  EXPECT_TRUE(collider->OverlapPoint({0.5f, 0}));
  EXPECT_FALSE(collider->OverlapPoint({0, 0}));
  f->DestroyByPolygon(WorldRect({-2, -1, 2.05f, 2}));
  f->DestroyByPolygon(WorldRect({-0.05f, -1, 2, 2}));
  Frame();
  EXPECT_FALSE(slab);
}
