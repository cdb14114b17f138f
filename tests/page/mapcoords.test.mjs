// The map's rule for each coordinate on its own, on the page of a hand-made report: a window
// parked at -32000 on x alone or on y alone is drawn where it is; parked on both, minimized, or
// without a record it is listed beside the map instead; a window of no size is neither drawn
// nor listed, having nothing to show.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { browser, handlesOf, loaded } from './pageview.mjs';

const chromium = browser();

describe('the map of windows at each coordinate of the rule (mapcoords)', () => {
  const state = loaded(chromium, 'mapcoords');

  it('draws the windows that are on screen or parked on one coordinate only', async () => {
    const drawn = await handlesOf(state.page, '#map g.tops rect.top');
    assert.deepEqual([...drawn].sort(), ['00010200', '00010202', '00010204']);
  });

  it('lists the windows parked on both, minimized or without a record beside the map',
    async () => {
      const listed = await state.page.$$eval('#offmap button.link', (links) =>
        links.map((link) => link.textContent));
      assert.deepEqual(listed, ['both parked (Edit 00010206)', 'minimized (Edit 00010208)',
        'no record (Edit 0001020c)']);
    });
});
