{
	"patcher" : {
		"fileversion" : 1,
		"appversion" : {
			"major" : 8,
			"minor" : 6,
			"revision" : 0,
			"architecture" : "x64",
			"modernui" : 1
		},
		"classnamespace" : "box",
		"rect" : [ 100.0, 100.0, 720.0, 660.0 ],
		"bglocked" : 0,
		"openinpresentation" : 0,
		"default_fontsize" : 12.0,
		"default_fontface" : 0,
		"default_fontname" : "Arial",
		"gridonopen" : 1,
		"gridsize" : [ 15.0, 15.0 ],
		"gridsnaponopen" : 1,
		"objectsnaponopen" : 1,
		"statusbarvisible" : 2,
		"toolbarvisible" : 1,
		"boxanimatetime" : 200,
		"enablehscroll" : 1,
		"enablevscroll" : 1,
		"description" : "vok.dist help",
		"digest" : "Compare a list with stored keyed lists",
		"tags" : "vok.descriptors",
		"style" : "",
		"subpatcher_template" : "",
		"showontab" : 0,
		"boxes" : [
			{
				"box" : {
					"id" : "obj-1",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 10.0, 10.0, 400.0, 40.0 ],
					"text" : "vok.dist",
					"fontsize" : 28.0,
					"fontface" : 1
				}
			},
			{
				"box" : {
					"id" : "obj-2",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [ 10.0, 52.0, 600.0, 22.0 ],
					"text" : "Compare a list with stored keyed lists",
					"fontsize" : 14.0
				}
			},
			{
				"box" : {
					"id" : "obj-3",
					"maxclass" : "newobj",
					"numinlets" : 0,
					"numoutlets" : 0,
					"patching_rect" : [ 10.0, 90.0, 95.0, 22.0 ],
					"text" : "p basic",
					"patcher" : {
						"fileversion" : 1,
						"appversion" : {
							"major" : 8,
							"minor" : 6,
							"revision" : 0,
							"architecture" : "x64",
							"modernui" : 1
						},
						"classnamespace" : "box",
						"rect" : [ 0.0, 26.0, 720.0, 600.0 ],
						"bglocked" : 0,
						"openinpresentation" : 0,
						"default_fontsize" : 12.0,
						"default_fontface" : 0,
						"default_fontname" : "Arial",
						"gridonopen" : 1,
						"gridsize" : [ 15.0, 15.0 ],
						"gridsnaponopen" : 1,
						"objectsnaponopen" : 1,
						"statusbarvisible" : 2,
						"toolbarvisible" : 1,
						"boxanimatetime" : 200,
						"enablehscroll" : 1,
						"enablevscroll" : 1,
						"description" : "",
						"digest" : "",
						"tags" : "",
						"style" : "",
						"subpatcher_template" : "",
						"showontab" : 1,
						"boxes" : [
							{
								"box" : {
									"id" : "obj-1",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 10.0, 400.0, 40.0 ],
									"text" : "vok.dist",
									"fontsize" : 28.0,
									"fontface" : 1
								}
							},
							{
								"box" : {
									"id" : "obj-2",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 52.0, 600.0, 22.0 ],
									"text" : "Compare a list with stored keyed lists",
									"fontsize" : 14.0
								}
							},
							{
								"box" : {
									"id" : "obj-3",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 90.0, 620.0, 34.0 ],
									"text" : "1. Store reference lists at the right inlet, each under its key: here the amplitudes of the first four harmonics of three instruments."
								}
							},
							{
								"box" : {
									"id" : "obj-4",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 330.0, 130.0, 163.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "flute 1 0.1 0.05 0.02"
								}
							},
							{
								"box" : {
									"id" : "obj-5",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 330.0, 160.0, 184.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "clarinet 1 0.05 0.6 0.05"
								}
							},
							{
								"box" : {
									"id" : "obj-6",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 330.0, 190.0, 163.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "trumpet 1 0.8 0.7 0.6"
								}
							},
							{
								"box" : {
									"id" : "obj-7",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 230.0, 620.0, 34.0 ],
									"text" : "2. Compare a spectrum with them: the cosine of each pair leaves the middle outlet, the name of the closest the left."
								}
							},
							{
								"box" : {
									"id" : "obj-8",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 270.0, 121.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "0.9 0.7 0.7 0.5"
								}
							},
							{
								"box" : {
									"id" : "obj-9",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 270.0, 300.0, 20.0 ],
									"text" : "a bright spectrum: the trumpet (0.998)"
								}
							},
							{
								"box" : {
									"id" : "obj-10",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 300.0, 107.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "1 0.1 0.5 0.1"
								}
							},
							{
								"box" : {
									"id" : "obj-11",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 300.0, 300.0, 20.0 ],
									"text" : "strong odd harmonics: the clarinet (0.995)"
								}
							},
							{
								"box" : {
									"id" : "obj-12",
									"maxclass" : "newobj",
									"numinlets" : 2,
									"numoutlets" : 3,
									"patching_rect" : [ 20.0, 350.0, 420.0, 22.0 ],
									"outlettype" : [ "", "", "" ],
									"text" : "vok.dist @mode cosine"
								}
							},
							{
								"box" : {
									"id" : "obj-13",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 400.0, 79.0, 22.0 ],
									"text" : "print key"
								}
							},
							{
								"box" : {
									"id" : "obj-14",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 200.0, 400.0, 100.0, 22.0 ],
									"text" : "print values"
								}
							},
							{
								"box" : {
									"id" : "obj-15",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 380.0, 400.0, 107.0, 22.0 ],
									"text" : "print dumpout"
								}
							},
							{
								"box" : {
									"id" : "obj-16",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 428.0, 170.0, 48.0 ],
									"text" : "left: the key of the closest stored list"
								}
							},
							{
								"box" : {
									"id" : "obj-17",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 200.0, 428.0, 170.0, 62.0 ],
									"text" : "middle: the measure for every stored list, in the order they were stored"
								}
							},
							{
								"box" : {
									"id" : "obj-18",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 380.0, 428.0, 170.0, 48.0 ],
									"text" : "right: \"keys\" and the stored keys, after each new key"
								}
							},
							{
								"box" : {
									"id" : "obj-19",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 520.0, 400.0, 20.0 ],
									"text" : "Double-click vok.dist to open the splash window again."
								}
							}
						],
						"lines" : [
							{
								"patchline" : {
									"source" : [ "obj-4", 0 ],
									"destination" : [ "obj-12", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-5", 0 ],
									"destination" : [ "obj-12", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-6", 0 ],
									"destination" : [ "obj-12", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-8", 0 ],
									"destination" : [ "obj-12", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-10", 0 ],
									"destination" : [ "obj-12", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-12", 0 ],
									"destination" : [ "obj-13", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-12", 1 ],
									"destination" : [ "obj-14", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-12", 2 ],
									"destination" : [ "obj-15", 0 ]
								}
							}
						]
					},
					"varname" : "basic_tab"
				}
			},
			{
				"box" : {
					"id" : "obj-4",
					"maxclass" : "newobj",
					"numinlets" : 0,
					"numoutlets" : 0,
					"patching_rect" : [ 110.0, 90.0, 130.0, 22.0 ],
					"text" : "p attributes",
					"patcher" : {
						"fileversion" : 1,
						"appversion" : {
							"major" : 8,
							"minor" : 6,
							"revision" : 0,
							"architecture" : "x64",
							"modernui" : 1
						},
						"classnamespace" : "box",
						"rect" : [ 0.0, 26.0, 720.0, 600.0 ],
						"bglocked" : 0,
						"openinpresentation" : 0,
						"default_fontsize" : 12.0,
						"default_fontface" : 0,
						"default_fontname" : "Arial",
						"gridonopen" : 1,
						"gridsize" : [ 15.0, 15.0 ],
						"gridsnaponopen" : 1,
						"objectsnaponopen" : 1,
						"statusbarvisible" : 2,
						"toolbarvisible" : 1,
						"boxanimatetime" : 200,
						"enablehscroll" : 1,
						"enablevscroll" : 1,
						"description" : "",
						"digest" : "",
						"tags" : "",
						"style" : "",
						"subpatcher_template" : "",
						"showontab" : 1,
						"boxes" : [
							{
								"box" : {
									"id" : "obj-1",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 10.0, 300.0, 30.0 ],
									"text" : "Attributes",
									"fontsize" : 20.0,
									"fontface" : 1
								}
							},
							{
								"box" : {
									"id" : "obj-2",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 45.0, 620.0, 20.0 ],
									"text" : "Two lists stored, then each mode compares 1 2 3 (or 3 2 1) with them."
								}
							},
							{
								"box" : {
									"id" : "obj-3",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 330.0, 75.0, 65.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "a 1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-4",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 430.0, 75.0, 65.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "b 3 2 1"
								}
							},
							{
								"box" : {
									"id" : "obj-5",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 110.0, 400.0, 20.0 ],
									"text" : "mode: the measure, by name or by number 0 to 4",
									"fontface" : 1
								}
							},
							{
								"box" : {
									"id" : "obj-6",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 140.0, 163.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "mode euclidian, 1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-7",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 140.0, 380.0, 20.0 ],
									"text" : "distances a 0, b 2.83: a is the closest"
								}
							},
							{
								"box" : {
									"id" : "obj-8",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 170.0, 163.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "mode minkowsky, 1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-9",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 170.0, 380.0, 20.0 ],
									"text" : "order 2, the default, is the Euclidian distance again"
								}
							},
							{
								"box" : {
									"id" : "obj-10",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 200.0, 114.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "order 1, 1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-11",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 200.0, 380.0, 20.0 ],
									"text" : "order 1 sums the differences: b 4"
								}
							},
							{
								"box" : {
									"id" : "obj-12",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 230.0, 114.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "order 3, 1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-13",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 230.0, 380.0, 20.0 ],
									"text" : "order 3: b is the cube root of 16, 2.52"
								}
							},
							{
								"box" : {
									"id" : "obj-14",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 260.0, 142.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "mode cosine, 1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-15",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 260.0, 380.0, 20.0 ],
									"text" : "similarities a 1, b 0.71: the largest is the closest"
								}
							},
							{
								"box" : {
									"id" : "obj-16",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 290.0, 170.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "mode covariance, 1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-17",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 290.0, 380.0, 20.0 ],
									"text" : "a 1, b -1 (over the two lists stored)"
								}
							},
							{
								"box" : {
									"id" : "obj-18",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 320.0, 212.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "mode kullback-liebler, 3 2 1"
								}
							},
							{
								"box" : {
									"id" : "obj-19",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 320.0, 380.0, 20.0 ],
									"text" : "divergences a 0.95, b 0: b is the closest"
								}
							},
							{
								"box" : {
									"id" : "obj-20",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 350.0, 107.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "mode 2, 3 2 1"
								}
							},
							{
								"box" : {
									"id" : "obj-21",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 350.0, 380.0, 20.0 ],
									"text" : "2 is cosine: a 0.71, b 1"
								}
							},
							{
								"box" : {
									"id" : "obj-22",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 380.0, 114.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "mode chebyshev"
								}
							},
							{
								"box" : {
									"id" : "obj-23",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 380.0, 380.0, 20.0 ],
									"text" : "an unknown name is refused, and the mode stays"
								}
							},
							{
								"box" : {
									"id" : "obj-24",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 420.0, 620.0, 20.0 ],
									"text" : "append: every keyed list makes a new entry; quiet: no key list after storing",
									"fontface" : 1
								}
							},
							{
								"box" : {
									"id" : "obj-25",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 330.0, 450.0, 135.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "append 1, a 7 8 9"
								}
							},
							{
								"box" : {
									"id" : "obj-26",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 450.0, 300.0, 20.0 ],
									"text" : "a second a: the keys are a b a"
								}
							},
							{
								"box" : {
									"id" : "obj-27",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 330.0, 480.0, 135.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "append 0, a 0 0 0"
								}
							},
							{
								"box" : {
									"id" : "obj-28",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 480.0, 300.0, 20.0 ],
									"text" : "append off: the first a takes 0 0 0; no key list"
								}
							},
							{
								"box" : {
									"id" : "obj-29",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 330.0, 510.0, 128.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "quiet 1, c 1 1 1"
								}
							},
							{
								"box" : {
									"id" : "obj-30",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 510.0, 300.0, 20.0 ],
									"text" : "quiet: c is stored, and no key list leaves"
								}
							},
							{
								"box" : {
									"id" : "obj-31",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 330.0, 540.0, 128.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "quiet 0, getkeys"
								}
							},
							{
								"box" : {
									"id" : "obj-32",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 540.0, 300.0, 20.0 ],
									"text" : "the keys: a b a c"
								}
							},
							{
								"box" : {
									"id" : "obj-33",
									"maxclass" : "newobj",
									"numinlets" : 2,
									"numoutlets" : 3,
									"patching_rect" : [ 20.0, 590.0, 420.0, 22.0 ],
									"outlettype" : [ "", "", "" ],
									"text" : "vok.dist"
								}
							},
							{
								"box" : {
									"id" : "obj-34",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 640.0, 79.0, 22.0 ],
									"text" : "print key"
								}
							},
							{
								"box" : {
									"id" : "obj-35",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 200.0, 640.0, 100.0, 22.0 ],
									"text" : "print values"
								}
							},
							{
								"box" : {
									"id" : "obj-36",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 380.0, 640.0, 107.0, 22.0 ],
									"text" : "print dumpout"
								}
							},
							{
								"box" : {
									"id" : "obj-37",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 668.0, 170.0, 48.0 ],
									"text" : "left: the key of the closest stored list"
								}
							},
							{
								"box" : {
									"id" : "obj-38",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 200.0, 668.0, 170.0, 62.0 ],
									"text" : "middle: the measure for every stored list, in the order they were stored"
								}
							},
							{
								"box" : {
									"id" : "obj-39",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 380.0, 668.0, 170.0, 48.0 ],
									"text" : "right: \"keys\" and the stored keys, after each new key"
								}
							}
						],
						"lines" : [
							{
								"patchline" : {
									"source" : [ "obj-3", 0 ],
									"destination" : [ "obj-33", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-4", 0 ],
									"destination" : [ "obj-33", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-25", 0 ],
									"destination" : [ "obj-33", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-27", 0 ],
									"destination" : [ "obj-33", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-29", 0 ],
									"destination" : [ "obj-33", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-31", 0 ],
									"destination" : [ "obj-33", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-6", 0 ],
									"destination" : [ "obj-33", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-8", 0 ],
									"destination" : [ "obj-33", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-10", 0 ],
									"destination" : [ "obj-33", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-12", 0 ],
									"destination" : [ "obj-33", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-14", 0 ],
									"destination" : [ "obj-33", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-16", 0 ],
									"destination" : [ "obj-33", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-18", 0 ],
									"destination" : [ "obj-33", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-20", 0 ],
									"destination" : [ "obj-33", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-22", 0 ],
									"destination" : [ "obj-33", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-33", 0 ],
									"destination" : [ "obj-34", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-33", 1 ],
									"destination" : [ "obj-35", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-33", 2 ],
									"destination" : [ "obj-36", 0 ]
								}
							}
						]
					},
					"varname" : "attributes_tab"
				}
			},
			{
				"box" : {
					"id" : "obj-5",
					"maxclass" : "newobj",
					"numinlets" : 0,
					"numoutlets" : 0,
					"patching_rect" : [ 250.0, 90.0, 116.0, 22.0 ],
					"text" : "p messages",
					"patcher" : {
						"fileversion" : 1,
						"appversion" : {
							"major" : 8,
							"minor" : 6,
							"revision" : 0,
							"architecture" : "x64",
							"modernui" : 1
						},
						"classnamespace" : "box",
						"rect" : [ 0.0, 26.0, 720.0, 660.0 ],
						"bglocked" : 0,
						"openinpresentation" : 0,
						"default_fontsize" : 12.0,
						"default_fontface" : 0,
						"default_fontname" : "Arial",
						"gridonopen" : 1,
						"gridsize" : [ 15.0, 15.0 ],
						"gridsnaponopen" : 1,
						"objectsnaponopen" : 1,
						"statusbarvisible" : 2,
						"toolbarvisible" : 1,
						"boxanimatetime" : 200,
						"enablehscroll" : 1,
						"enablevscroll" : 1,
						"description" : "",
						"digest" : "",
						"tags" : "",
						"style" : "",
						"subpatcher_template" : "",
						"showontab" : 1,
						"boxes" : [
							{
								"box" : {
									"id" : "obj-1",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 10.0, 300.0, 30.0 ],
									"text" : "Messages",
									"fontsize" : 20.0,
									"fontface" : 1
								}
							},
							{
								"box" : {
									"id" : "obj-2",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 45.0, 620.0, 34.0 ],
									"text" : "At the right inlet: keyed lists. A message's selector is its key (anything); a list's first number is an int key (list)."
								}
							},
							{
								"box" : {
									"id" : "obj-3",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 330.0, 90.0, 65.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "a 1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-4",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 90.0, 300.0, 20.0 ],
									"text" : "the key a (a symbol), values 1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-5",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 330.0, 120.0, 65.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "5 4 5 6"
								}
							},
							{
								"box" : {
									"id" : "obj-6",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 120.0, 300.0, 20.0 ],
									"text" : "the key 5 (an int), values 4 5 6"
								}
							},
							{
								"box" : {
									"id" : "obj-7",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 330.0, 150.0, 65.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "2.5 1 2"
								}
							},
							{
								"box" : {
									"id" : "obj-8",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 150.0, 300.0, 20.0 ],
									"text" : "a float is no key: refused"
								}
							},
							{
								"box" : {
									"id" : "obj-9",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 190.0, 300.0, 20.0 ],
									"text" : "At either inlet:",
									"fontface" : 1
								}
							},
							{
								"box" : {
									"id" : "obj-10",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 220.0, 65.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "getkeys"
								}
							},
							{
								"box" : {
									"id" : "obj-11",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 220.0, 400.0, 20.0 ],
									"text" : "sends the keys: a 5"
								}
							},
							{
								"box" : {
									"id" : "obj-12",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 250.0, 44.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "dump"
								}
							},
							{
								"box" : {
									"id" : "obj-13",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 250.0, 400.0, 20.0 ],
									"text" : "posts the number of stored lists: 2"
								}
							},
							{
								"box" : {
									"id" : "obj-14",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 280.0, 51.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "4 5 6"
								}
							},
							{
								"box" : {
									"id" : "obj-15",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 280.0, 400.0, 20.0 ],
									"text" : "a list at the left inlet is compared: 5 is the closest"
								}
							},
							{
								"box" : {
									"id" : "obj-16",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 310.0, 51.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "clear"
								}
							},
							{
								"box" : {
									"id" : "obj-17",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 310.0, 400.0, 20.0 ],
									"text" : "empties the store; nothing is sent"
								}
							},
							{
								"box" : {
									"id" : "obj-18",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 340.0, 65.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "getkeys"
								}
							},
							{
								"box" : {
									"id" : "obj-19",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 340.0, 400.0, 20.0 ],
									"text" : "nothing: the store is empty"
								}
							},
							{
								"box" : {
									"id" : "obj-20",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 370.0, 44.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "dump"
								}
							},
							{
								"box" : {
									"id" : "obj-21",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 370.0, 400.0, 20.0 ],
									"text" : "posts 0"
								}
							},
							{
								"box" : {
									"id" : "obj-22",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 400.0, 51.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-23",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 400.0, 400.0, 20.0 ],
									"text" : "an empty store answers nothing"
								}
							},
							{
								"box" : {
									"id" : "obj-32",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 430.0, 41.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "write"
								}
							},
							{
								"box" : {
									"id" : "obj-33",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 430.0, 520.0, 20.0 ],
									"text" : "write FILE writes the store to FILE (JSON); alone, the save dialog asks for one"
								}
							},
							{
								"box" : {
									"id" : "obj-34",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"patching_rect" : [ 20.0, 460.0, 37.0, 22.0 ],
									"outlettype" : [ "" ],
									"text" : "read"
								}
							},
							{
								"box" : {
									"id" : "obj-35",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 460.0, 520.0, 20.0 ],
									"text" : "read FILE replaces the store with the lists of FILE; alone, the open dialog"
								}
							},
							{
								"box" : {
									"id" : "obj-24",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 500.0, 500.0, 20.0 ],
									"text" : "dblclick: double-click vok.dist to open the splash window again."
								}
							},
							{
								"box" : {
									"id" : "obj-25",
									"maxclass" : "newobj",
									"numinlets" : 2,
									"numoutlets" : 3,
									"patching_rect" : [ 20.0, 540.0, 420.0, 22.0 ],
									"outlettype" : [ "", "", "" ],
									"text" : "vok.dist"
								}
							},
							{
								"box" : {
									"id" : "obj-26",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 590.0, 79.0, 22.0 ],
									"text" : "print key"
								}
							},
							{
								"box" : {
									"id" : "obj-27",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 200.0, 590.0, 100.0, 22.0 ],
									"text" : "print values"
								}
							},
							{
								"box" : {
									"id" : "obj-28",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 380.0, 590.0, 107.0, 22.0 ],
									"text" : "print dumpout"
								}
							},
							{
								"box" : {
									"id" : "obj-29",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 618.0, 170.0, 48.0 ],
									"text" : "left: the key of the closest stored list"
								}
							},
							{
								"box" : {
									"id" : "obj-30",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 200.0, 618.0, 170.0, 62.0 ],
									"text" : "middle: the measure for every stored list, in the order they were stored"
								}
							},
							{
								"box" : {
									"id" : "obj-31",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 380.0, 618.0, 170.0, 48.0 ],
									"text" : "right: \"keys\" and the stored keys, after each new key"
								}
							}
						],
						"lines" : [
							{
								"patchline" : {
									"source" : [ "obj-3", 0 ],
									"destination" : [ "obj-25", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-5", 0 ],
									"destination" : [ "obj-25", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-7", 0 ],
									"destination" : [ "obj-25", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-10", 0 ],
									"destination" : [ "obj-25", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-12", 0 ],
									"destination" : [ "obj-25", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-14", 0 ],
									"destination" : [ "obj-25", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-16", 0 ],
									"destination" : [ "obj-25", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-18", 0 ],
									"destination" : [ "obj-25", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-20", 0 ],
									"destination" : [ "obj-25", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-22", 0 ],
									"destination" : [ "obj-25", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-32", 0 ],
									"destination" : [ "obj-25", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-34", 0 ],
									"destination" : [ "obj-25", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-25", 0 ],
									"destination" : [ "obj-26", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-25", 1 ],
									"destination" : [ "obj-27", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-25", 2 ],
									"destination" : [ "obj-28", 0 ]
								}
							}
						]
					},
					"varname" : "messages_tab"
				}
			},
			{
				"box" : {
					"id" : "obj-6",
					"maxclass" : "newobj",
					"numinlets" : 0,
					"numoutlets" : 0,
					"patching_rect" : [ 375.0, 90.0, 103.0, 22.0 ],
					"text" : "p nearest",
					"varname" : "nearest_tab",
					"patcher" : {
						"fileversion" : 1,
						"appversion" : {
							"major" : 8,
							"minor" : 6,
							"revision" : 0,
							"architecture" : "x64",
							"modernui" : 1
						},
						"classnamespace" : "box",
						"rect" : [ 0.0, 26.0, 720.0, 660.0 ],
						"bglocked" : 0,
						"openinpresentation" : 0,
						"default_fontsize" : 12.0,
						"default_fontface" : 0,
						"default_fontname" : "Arial",
						"gridonopen" : 1,
						"gridsize" : [ 15.0, 15.0 ],
						"gridsnaponopen" : 1,
						"objectsnaponopen" : 1,
						"statusbarvisible" : 2,
						"toolbarvisible" : 1,
						"boxanimatetime" : 200,
						"enablehscroll" : 1,
						"enablevscroll" : 1,
						"description" : "",
						"digest" : "",
						"tags" : "",
						"style" : "",
						"subpatcher_template" : "",
						"showontab" : 1,
						"boxes" : [
							{
								"box" : {
									"id" : "obj-1",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 10.0, 300.0, 30.0 ],
									"text" : "The nearest",
									"fontsize" : 20.0,
									"fontface" : 1
								}
							},
							{
								"box" : {
									"id" : "obj-2",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 45.0, 620.0, 34.0 ],
									"text" : "A small labelled set, two or three examples per label (a spectral centroid and flatness), stored with append on, so that a label holds several examples."
								}
							},
							{
								"box" : {
									"id" : "obj-3",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 330.0, 90.0, 317.0, 22.0 ],
									"text" : "kick 0.1 0.2, kick 0.15 0.25, kick 0.12 0.3"
								}
							},
							{
								"box" : {
									"id" : "obj-4",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 330.0, 120.0, 219.0, 22.0 ],
									"text" : "snare 0.5 0.6, snare 0.55 0.7"
								}
							},
							{
								"box" : {
									"id" : "obj-5",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 330.0, 150.0, 296.0, 22.0 ],
									"text" : "hat 0.9 0.8, hat 0.85 0.9, hat 0.95 0.85"
								}
							},
							{
								"box" : {
									"id" : "obj-6",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 90.0, 300.0, 20.0 ],
									"text" : "the examples, at the right inlet"
								}
							},
							{
								"box" : {
									"id" : "obj-7",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 190.0, 620.0, 20.0 ],
									"text" : "k: the values of the k nearest, nearest first, then their keys in one message"
								}
							},
							{
								"box" : {
									"id" : "obj-8",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 20.0, 220.0, 107.0, 22.0 ],
									"text" : "k 3, 0.7 0.75"
								}
							},
							{
								"box" : {
									"id" : "obj-9",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 220.0, 380.0, 20.0 ],
									"text" : "the three nearest: snare hat hat, at 0.16 0.21 0.21"
								}
							},
							{
								"box" : {
									"id" : "obj-10",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 20.0, 250.0, 128.0, 22.0 ],
									"text" : "vote 1, 0.7 0.75"
								}
							},
							{
								"box" : {
									"id" : "obj-11",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 250.0, 380.0, 20.0 ],
									"text" : "vote: the label most of them hold, hat"
								}
							},
							{
								"box" : {
									"id" : "obj-12",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 20.0, 280.0, 163.0, 22.0 ],
									"text" : "radius 0.3, 0.14 0.22"
								}
							},
							{
								"box" : {
									"id" : "obj-13",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 280.0, 380.0, 20.0 ],
									"text" : "radius: only examples within 0.3 count: kick"
								}
							},
							{
								"box" : {
									"id" : "obj-14",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 20.0, 310.0, 72.0, 22.0 ],
									"text" : "0.4 0.05"
								}
							},
							{
								"box" : {
									"id" : "obj-15",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 310.0, 380.0, 20.0 ],
									"text" : "none within 0.3: bang"
								}
							},
							{
								"box" : {
									"id" : "obj-16",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 20.0, 340.0, 163.0, 22.0 ],
									"text" : "k 0, vote 0, 0.4 0.05"
								}
							},
							{
								"box" : {
									"id" : "obj-17",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 340.0, 380.0, 20.0 ],
									"text" : "k 0: every value, then bang: the nearest lies beyond"
								}
							},
							{
								"box" : {
									"id" : "obj-18",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 20.0, 370.0, 142.0, 22.0 ],
									"text" : "radius 0, 0.4 0.05"
								}
							},
							{
								"box" : {
									"id" : "obj-19",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 260.0, 370.0, 380.0, 20.0 ],
									"text" : "no radius: every value and the nearest key, kick"
								}
							},
							{
								"box" : {
									"id" : "obj-20",
									"maxclass" : "newobj",
									"numinlets" : 2,
									"numoutlets" : 3,
									"patching_rect" : [ 20.0, 420.0, 420.0, 22.0 ],
									"text" : "vok.dist @append 1 @quiet 1",
									"outlettype" : [ "", "", "" ]
								}
							},
							{
								"box" : {
									"id" : "obj-21",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 470.0, 79.0, 22.0 ],
									"text" : "print key"
								}
							},
							{
								"box" : {
									"id" : "obj-22",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 200.0, 470.0, 100.0, 22.0 ],
									"text" : "print values"
								}
							},
							{
								"box" : {
									"id" : "obj-23",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 380.0, 470.0, 107.0, 22.0 ],
									"text" : "print dumpout"
								}
							},
							{
								"box" : {
									"id" : "obj-24",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 498.0, 170.0, 62.0 ],
									"text" : "left: the key of the nearest, the k nearest keys, the key they vote for, or bang"
								}
							},
							{
								"box" : {
									"id" : "obj-25",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 200.0, 498.0, 170.0, 48.0 ],
									"text" : "middle: every value, or the k nearest values, nearest first"
								}
							},
							{
								"box" : {
									"id" : "obj-26",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 570.0, 620.0, 34.0 ],
									"text" : "Closest means what it means for the mode: the smallest distance, the largest similarity (cosine, covariance); lists equally close keep store order."
								}
							}
						],
						"lines" : [
							{
								"patchline" : {
									"source" : [ "obj-3", 0 ],
									"destination" : [ "obj-20", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-4", 0 ],
									"destination" : [ "obj-20", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-5", 0 ],
									"destination" : [ "obj-20", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-8", 0 ],
									"destination" : [ "obj-20", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-10", 0 ],
									"destination" : [ "obj-20", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-12", 0 ],
									"destination" : [ "obj-20", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-14", 0 ],
									"destination" : [ "obj-20", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-16", 0 ],
									"destination" : [ "obj-20", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-18", 0 ],
									"destination" : [ "obj-20", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-20", 0 ],
									"destination" : [ "obj-21", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-20", 1 ],
									"destination" : [ "obj-22", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-20", 2 ],
									"destination" : [ "obj-23", 0 ]
								}
							}
						]
					}
				}
			},
			{
				"box" : {
					"id" : "obj-7",
					"maxclass" : "newobj",
					"numinlets" : 0,
					"numoutlets" : 0,
					"patching_rect" : [ 480.0, 90.0, 103.0, 22.0 ],
					"text" : "p editing",
					"varname" : "editing_tab",
					"patcher" : {
						"fileversion" : 1,
						"appversion" : {
							"major" : 8,
							"minor" : 6,
							"revision" : 0,
							"architecture" : "x64",
							"modernui" : 1
						},
						"classnamespace" : "box",
						"rect" : [ 0.0, 26.0, 720.0, 660.0 ],
						"bglocked" : 0,
						"openinpresentation" : 0,
						"default_fontsize" : 12.0,
						"default_fontface" : 0,
						"default_fontname" : "Arial",
						"gridonopen" : 1,
						"gridsize" : [ 15.0, 15.0 ],
						"gridsnaponopen" : 1,
						"objectsnaponopen" : 1,
						"statusbarvisible" : 2,
						"toolbarvisible" : 1,
						"boxanimatetime" : 200,
						"enablehscroll" : 1,
						"enablevscroll" : 1,
						"description" : "",
						"digest" : "",
						"tags" : "",
						"style" : "",
						"subpatcher_template" : "",
						"showontab" : 1,
						"boxes" : [
							{
								"box" : {
									"id" : "obj-1",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 10.0, 300.0, 30.0 ],
									"text" : "Editing and sharing",
									"fontsize" : 20.0,
									"fontface" : 1
								}
							},
							{
								"box" : {
									"id" : "obj-2",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 45.0, 620.0, 34.0 ],
									"text" : "Two boxes with the same name share one store, as coll boxes do; each keeps its own attributes and outputs. What is stored, removed or cleared through one is in the store of both."
								}
							},
							{
								"box" : {
									"id" : "obj-3",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 330.0, 90.0, 65.0, 22.0 ],
									"text" : "a 1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-4",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 400.0, 90.0, 65.0, 22.0 ],
									"text" : "b 3 2 1"
								}
							},
							{
								"box" : {
									"id" : "obj-5",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 470.0, 90.0, 65.0, 22.0 ],
									"text" : "c 1 1 1"
								}
							},
							{
								"box" : {
									"id" : "obj-6",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 90.0, 300.0, 20.0 ],
									"text" : "lists stored through the first box"
								}
							},
							{
								"box" : {
									"id" : "obj-7",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 20.0, 130.0, 51.0, 22.0 ],
									"text" : "get a"
								}
							},
							{
								"box" : {
									"id" : "obj-8",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 130.0, 480.0, 20.0 ],
									"text" : "the values under a: values a 1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-9",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 20.0, 160.0, 44.0, 22.0 ],
									"text" : "size"
								}
							},
							{
								"box" : {
									"id" : "obj-10",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 160.0, 480.0, 20.0 ],
									"text" : "the number of lists: size 3"
								}
							},
							{
								"box" : {
									"id" : "obj-11",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 20.0, 190.0, 72.0, 22.0 ],
									"text" : "remove a"
								}
							},
							{
								"box" : {
									"id" : "obj-12",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 190.0, 480.0, 20.0 ],
									"text" : "removes every list under a; the keys follow"
								}
							},
							{
								"box" : {
									"id" : "obj-13",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 20.0, 220.0, 65.0, 22.0 ],
									"text" : "getkeys"
								}
							},
							{
								"box" : {
									"id" : "obj-14",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 150.0, 220.0, 480.0, 20.0 ],
									"text" : "keys b c"
								}
							},
							{
								"box" : {
									"id" : "obj-15",
									"maxclass" : "newobj",
									"numinlets" : 2,
									"numoutlets" : 3,
									"patching_rect" : [ 20.0, 270.0, 200.0, 22.0 ],
									"text" : "vok.dist @name shared",
									"outlettype" : [ "", "", "" ]
								}
							},
							{
								"box" : {
									"id" : "obj-16",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 330.0, 250.0, 51.0, 22.0 ],
									"text" : "1 2 3"
								}
							},
							{
								"box" : {
									"id" : "obj-17",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 400.0, 250.0, 240.0, 34.0 ],
									"text" : "matched through the second box, by cosine, over the same lists: c"
								}
							},
							{
								"box" : {
									"id" : "obj-18",
									"maxclass" : "message",
									"numinlets" : 2,
									"numoutlets" : 1,
									"outlettype" : [ "" ],
									"patching_rect" : [ 330.0, 290.0, 86.0, 22.0 ],
									"text" : "name other"
								}
							},
							{
								"box" : {
									"id" : "obj-19",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 420.0, 290.0, 220.0, 34.0 ],
									"text" : "a new name: the second box leaves the store to the first"
								}
							},
							{
								"box" : {
									"id" : "obj-20",
									"maxclass" : "newobj",
									"numinlets" : 2,
									"numoutlets" : 3,
									"patching_rect" : [ 330.0, 330.0, 300.0, 22.0 ],
									"text" : "vok.dist @name shared @mode cosine @quiet 1",
									"outlettype" : [ "", "", "" ]
								}
							},
							{
								"box" : {
									"id" : "obj-21",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 20.0, 320.0, 86.0, 22.0 ],
									"text" : "print first"
								}
							},
							{
								"box" : {
									"id" : "obj-22",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 120.0, 320.0, 135.0, 22.0 ],
									"text" : "print first-dumpout"
								}
							},
							{
								"box" : {
									"id" : "obj-23",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 330.0, 380.0, 93.0, 22.0 ],
									"text" : "print second"
								}
							},
							{
								"box" : {
									"id" : "obj-24",
									"maxclass" : "newobj",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 440.0, 380.0, 142.0, 22.0 ],
									"text" : "print second-values"
								}
							},
							{
								"box" : {
									"id" : "obj-25",
									"maxclass" : "comment",
									"numinlets" : 1,
									"numoutlets" : 0,
									"patching_rect" : [ 10.0, 430.0, 620.0, 62.0 ],
									"text" : "Files: write FILE writes the store as JSON; write FILE csv as CSV (one list a line, the key first), which numpy and spreadsheets read; write FILE dataset as the JSON dataset of FluCoMa (every list as long, every key once). A name ending in .csv means CSV. read FILE tells the three apart by content; a damaged file changes nothing and the console says why."
								}
							}
						],
						"lines" : [
							{
								"patchline" : {
									"source" : [ "obj-3", 0 ],
									"destination" : [ "obj-15", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-4", 0 ],
									"destination" : [ "obj-15", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-5", 0 ],
									"destination" : [ "obj-15", 1 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-7", 0 ],
									"destination" : [ "obj-15", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-9", 0 ],
									"destination" : [ "obj-15", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-11", 0 ],
									"destination" : [ "obj-15", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-13", 0 ],
									"destination" : [ "obj-15", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-16", 0 ],
									"destination" : [ "obj-20", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-18", 0 ],
									"destination" : [ "obj-20", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-15", 0 ],
									"destination" : [ "obj-21", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-15", 2 ],
									"destination" : [ "obj-22", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-20", 0 ],
									"destination" : [ "obj-23", 0 ]
								}
							},
							{
								"patchline" : {
									"source" : [ "obj-20", 1 ],
									"destination" : [ "obj-24", 0 ]
								}
							}
						]
					}
				}
			}
		],
		"lines" : []
	}
}
